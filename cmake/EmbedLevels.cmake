# Writes a C++ source holding the level files' bytes, so every build (desktop, headless, phone) carries
# the same levels without reading files at run time. Run as a script:
#   cmake -DOUT=file.cpp -DDIR=content/levels -P EmbedLevels.cmake
file(GLOB levels RELATIVE ${DIR} ${DIR}/*.json)
list(SORT levels)
set(body "// Made by cmake/EmbedLevels.cmake from content/levels/*.json; edit those, not this.\n")
string(APPEND body "#include \"content/LevelFile.hpp\"\n\nnamespace content {\nnamespace {\n")
set(table "")
set(i 0)
foreach(name ${levels})
  file(READ ${DIR}/${name} hex HEX)
  string(LENGTH "${hex}" hexLength)
  math(EXPR size "${hexLength} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND body "const unsigned char level${i}[] = {${bytes}0x00};\n")
  string(APPEND table "        {\"levels/${name}\", level${i}, ${size}ul},\n")
  math(EXPR i "${i} + 1")
endforeach()
string(APPEND body "}  // namespace\n\nconst std::vector<EmbeddedFile>& EmbeddedLevelFiles() {\n")
string(APPEND body "    static const std::vector<EmbeddedFile> files = {\n${table}    };\n    return files;\n}\n\n}  // namespace content\n")
# Written only when it changed, so an unchanged level set rebuilds nothing.
file(WRITE ${OUT}.new "${body}")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
