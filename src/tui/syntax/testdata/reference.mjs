// Colours fixture files with the reference interpreter, for the
// differential test: node reference.mjs NODE_MODULES THEMES_CSV SYNTAX=FILE...
// Prints {file: {theme: [[ [byteLength, "#rrggbb"], ... ] per line]}}.
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const [nodeModules, themesCsv, ...jobs] = process.argv.slice(2);
const require = createRequire(path.join(nodeModules, 'x.js'));
const vsctm = require('vscode-textmate');
const oniguruma = require('vscode-oniguruma');
const here = path.dirname(fileURLToPath(import.meta.url));
const { SYNTAXES, grammarClosure, themeFiles } = await import(path.join(here, '..', 'data', 'closure.mjs'));

const wasm = fs.readFileSync(path.join(nodeModules, 'vscode-oniguruma', 'release', 'onig.wasm')).buffer;
await oniguruma.loadWASM(wasm);
const onigLib = Promise.resolve({
  createOnigScanner: (sources) => new oniguruma.OnigScanner(sources),
  createOnigString: (s) => new oniguruma.OnigString(s),
});

const grammars = await grammarClosure(nodeModules);
const byScope = new Map(grammars.map((g) => [g.scopeName, g]));
const themes = new Map((await themeFiles(nodeModules, path.join(here, '..', 'data'))).map((t) => [t.name, t.json]));

// The same reading of a theme as the program's: its rules, after a first
// default taken from the editor colour.
function normalise(theme) {
  const settings = Array.isArray(theme.settings) ? theme.settings : Array.isArray(theme.tokenColors) ? theme.tokenColors : [];
  let editor = theme.type === 'light' ? '#333333' : '#bbbbbb';
  if (theme.colors && typeof theme.colors['editor.foreground'] === 'string') editor = theme.colors['editor.foreground'];
  return { name: theme.name, settings: [{ settings: { foreground: editor } }, ...settings] };
}

function rgb(color) {
  const d = color.slice(1).toLowerCase();
  const full = d.length <= 4 ? d.slice(0, 3).split('').map((c) => c + c).join('') : d.slice(0, 6);
  return `#${full}`;
}

function utf8Length(s) {
  return Buffer.byteLength(s, 'utf8');
}

const out = {};
for (const job of jobs) {
  const eq = job.indexOf('=');
  const syntax = job.slice(0, eq);
  const file = job.slice(eq + 1);
  const grammarName = SYNTAXES.find(([n]) => n === syntax)[1];
  const scope = grammars.find((g) => g.name === grammarName).scopeName;
  const text = fs.readFileSync(file, 'utf8');
  const lines = text.split('\n');
  if (text.endsWith('\n')) lines.pop();
  out[file] = {};
  for (const themeName of themesCsv.split(',')) {
    const registry = new vsctm.Registry({
      onigLib,
      loadGrammar: async (s) => (byScope.has(s) ? structuredClone(byScope.get(s).json) : null),
      getInjections: (s) => grammars.filter((g) => (g.json.injectTo ?? []).includes(s)).map((g) => g.scopeName),
    });
    registry.setTheme(normalise(themes.get(themeName)));
    const colorMap = registry.getColorMap();
    const grammar = await registry.loadGrammar(scope);
    let state = vsctm.INITIAL;
    const result = [];
    for (let line of lines) {
      if (line.endsWith('\r')) line = line.slice(0, -1);
      const r = grammar.tokenizeLine2(line, state);
      state = r.ruleStack;
      const runs = [];
      const n = r.tokens.length / 2;
      for (let i = 0; i < n; i++) {
        const start = r.tokens[2 * i];
        const end = i + 1 < n ? r.tokens[2 * i + 2] : line.length;
        if (end <= start || start >= line.length) continue;
        const fg = rgb(colorMap[(r.tokens[2 * i + 1] & 16744448) >>> 15]);
        const len = utf8Length(line.slice(start, Math.min(end, line.length)));
        if (runs.length && runs[runs.length - 1][1] === fg) runs[runs.length - 1][0] += len;
        else runs.push([len, fg]);
      }
      result.push(runs);
    }
    out[file][themeName] = result;
  }
}
process.stdout.write(JSON.stringify(out));
