// The first whole frame after navigation of several builds of the page, the builds taking
// turns run by run, so that each sees the machine as loaded as the others (before and after
// figures on a shared machine). Each run is a new browser with a new profile.
// Usage: node first-frame.mjs REFERENCE_DIR RUNS PAGE_DIR...
// REFERENCE_DIR is what fw_web_reference wrote (the native Beginner picture); a PAGE_DIR is
// what `make web` builds (build-web/page), or a copy of it.
import {readFileSync} from 'node:fs';
import {loadavg} from 'node:os';
import {join} from 'node:path';
import {decodePng, find, launch, screenshot, serve, until} from '../../tests/web/lib.mjs';
import {firstWholeFrame, median} from './frames.mjs';

const [referenceDir, runsText, ...pageDirs] = process.argv.slice(2);
const runs = Number(runsText);
if (!referenceDir || !(runs >= 1) || pageDirs.length === 0) {
	console.error('usage: node first-frame.mjs REFERENCE_DIR RUNS PAGE_DIR...');
	process.exit(2);
}
const beginner = decodePng(readFileSync(join(referenceDir, 'beginner.png')));
const servers = await Promise.all(pageDirs.map(dir => serve(dir)));

// Where the window lies, found once from the first build.
let at;
{
	const browser = await launch();
	const page = await browser.newPage();
	await page.setViewport({width: 1024, height: 768});
	await page.goto(servers[0].url);
	at = await until(async () => find(await screenshot(page), beginner), 15000, 'the game');
	await browser.close();
}

const loads = [loadavg()[0]];
const times = pageDirs.map(() => []);
for (let run = 0; run < runs; run++) {
	for (let i = 0; i < pageDirs.length; i++)
		times[i].push(await firstWholeFrame(servers[i].url, beginner, at));
	loads.push(loadavg()[0]);
}
console.log(`load average (1 min) ${Math.min(...loads).toFixed(1)} to ` +
	`${Math.max(...loads).toFixed(1)} over ${runs} runs of each`);
for (let i = 0; i < pageDirs.length; i++) {
	const sorted = [...times[i]].sort((a, b) => a - b);
	console.log(`${pageDirs[i]}: median ${median(times[i]).toFixed(0)} ms (${sorted[0].toFixed(0)} ` +
		`to ${sorted[sorted.length - 1].toFixed(0)}; in order ` +
		`${times[i].map(t => t.toFixed(0)).join(' ')})`);
}
servers.forEach(server => server.close());
