// Runs store.cpp's build in headless Chromium: a first visit (no database yet) and nine more
// in the same profile, each a new page; prints the medians. Usage: node store.mjs BUILD_DIR
import {writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {launch, serve, until} from '../../tests/web/lib.mjs';

const [dir] = process.argv.slice(2);
writeFileSync(join(dir, 'index.html'), '<!doctype html><script>var Module = {print: t => ' +
	'(window.lines = window.lines || []).push(t)};</script><script src="store.js"></script>');
const server = await serve(dir);
const browser = await launch();
const runs = [];
for (let run = 0; run < 10; run++) {
	const page = await browser.newPage();
	await page.goto(server.url);
	const line = await until(() => page.evaluate(() =>
		(window.lines || []).find(text => text.startsWith('store '))), 10000, 'the store');
	const [, opened, read, beginner, load, saved, save] = line.match(
		/opened (\d) read (\d) beginner (-?\d+) load ([\d.]+) save (\d) ([\d.]+)/);
	runs.push({opened, read, beginner: Number(beginner), load: Number(load), saved,
		save: Number(save)});
	await page.close();
}
await browser.close();
server.close();
const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const later = runs.slice(1);
console.log(`first visit: load ${runs[0].load} ms, save ${runs[0].save} ms`);
console.log(`later visits (9): load median ${median(later.map(r => r.load))} ms, ` +
	`save median ${median(later.map(r => r.save))} ms`);
console.log(`each visit read the time the one before saved: ${later.every((r, i) =>
	r.read === '0' && r.beginner === (i === 0 ? 998 : runs[i].beginner - 1))}`);
