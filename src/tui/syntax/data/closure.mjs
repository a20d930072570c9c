// Which grammars and themes the programs carry: the named syntaxes, every
// grammar they embed (transitively), and every theme, less the few under
// the GPL, which the programs' own licence cannot take in. Shared by the
// build's embedding step and the tests' reference run, so both see the
// same set.
import fs from 'node:fs';
import path from 'node:path';

// Syntax name shown to users -> grammar name in the grammar package.
export const SYNTAXES = [
  ['C', 'c'],
  ['C++', 'cpp'],
  ['CSS', 'css'],
  ['C#', 'csharp'],
  ['Dart', 'dart'],
  ['Go', 'go'],
  ['HTML', 'html'],
  ['JSON', 'json'],
  ['Java', 'java'],
  ['JavaScript', 'javascript'],
  ['Kotlin', 'kotlin'],
  ['Lua', 'lua'],
  ['Lisp', 'common-lisp'],
  ['Markdown', 'markdown'],
  ['PHP', 'php'],
  ['Perl', 'perl'],
  ['Protocol Buffer', 'proto'],
  ['Python', 'python'],
  ['R', 'r'],
  ['Ruby', 'ruby'],
  ['Rust', 'rust'],
  ['SQL', 'sql'],
  ['Scala', 'scala'],
  ['Bourne Again Shell (bash)', 'shellscript'],
  ['Swift', 'swift'],
  ['TypeScriptReact', 'tsx'],
  ['TypeScript', 'typescript'],
  ['VimL', 'viml'],
  ['Vue Component', 'vue'],
  ['XML', 'xml'],
  ['YAML', 'yaml'],
];

// The grammar package's catalogue: name -> entry with `embedded`.
async function catalogue(nodeModules) {
  const index = await import(path.join(nodeModules, 'tm-grammars', 'index.js'));
  const byName = new Map();
  for (const g of [...index.grammars, ...index.injections]) byName.set(g.name, g);
  return byName;
}

const copyleft = (entry) => /^(A|L)?GPL/.test(entry?.license ?? '');

// Grammar files to carry, in a fixed order: { name, scopeName, file, json }.
export async function grammarClosure(nodeModules) {
  const byName = await catalogue(nodeModules);
  const seen = new Set();
  const queue = SYNTAXES.map(([, name]) => name);
  const order = [];
  while (queue.length) {
    const name = queue.shift();
    if (seen.has(name)) continue;
    seen.add(name);
    if (copyleft(byName.get(name))) continue;
    const file = path.join(nodeModules, 'tm-grammars', 'grammars', `${name}.json`);
    if (!fs.existsSync(file)) continue;
    order.push(name);
    for (const e of byName.get(name)?.embedded ?? []) queue.push(e);
  }
  return order.map((name) => {
    const file = path.join(nodeModules, 'tm-grammars', 'grammars', `${name}.json`);
    const text = fs.readFileSync(file, 'utf8');
    const json = JSON.parse(text);
    return { name, displayName: byName.get(name)?.displayName ?? name, scopeName: json.scopeName, file, json };
  });
}

// Theme files: every theme of the theme package, then ours.
export async function themeFiles(nodeModules, ownDir) {
  const index = await import(path.join(nodeModules, 'tm-themes', 'index.js'));
  const left = new Set(index.themes.filter(copyleft).map((t) => `${t.name}.json`));
  const dir = path.join(nodeModules, 'tm-themes', 'themes');
  const files = fs.readdirSync(dir).filter((f) => f.endsWith('.json') && !left.has(f)).sort().map((f) => path.join(dir, f));
  files.push(path.join(ownDir, 'base16-ocean.dark.json'));
  return files.map((file) => ({ name: path.basename(file, '.json'), file, json: JSON.parse(fs.readFileSync(file, 'utf8')) }));
}
