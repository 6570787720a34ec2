// Stamps a phone build's service worker with the build it caches: BUILD in DIR/sw.js becomes a hash of
// every file the worker keeps, so any change to them makes the browser install the worker again.
//   node scripts/stamp-web-build.mjs DIR
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const dir = process.argv[2];
if (!dir) {
  console.error('usage: stamp-web-build.mjs DIR');
  process.exit(2);
}
const worker = join(dir, 'sw.js');
const source = readFileSync(worker, 'utf8');
const files = JSON.parse(/const FILES = (\[[^\]]*\]);/s.exec(source)[1].replace(/'/g, '"').replace(/,\s*\]/, ']'));
const hash = createHash('sha256');
for (const f of files.filter((f) => f !== './')) hash.update(f + '\0').update(readFileSync(join(dir, f)));
const build = hash.digest('hex').slice(0, 16);
writeFileSync(worker, source.replace(/const BUILD = '[^']*';/, `const BUILD = '${build}';`));
console.log(`web: ${worker} stamped with build ${build}`);
