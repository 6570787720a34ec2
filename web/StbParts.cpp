// The stb implementations the web build needs: on the desktop they come built into Debian's libstb.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
