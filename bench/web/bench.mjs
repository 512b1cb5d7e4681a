// Benchmarks of the browser build in Debian's headless Chromium (not tests: they print
// figures for BENCHMARKS.md). Usage: node bench.mjs WEB_BUILD_DIR REFERENCE_DIR
// REFERENCE_DIR is what fw_web_reference wrote (the native Beginner picture).
//   first frame   navigation to the first present that shows the whole Beginner window
//                 (median of 11, each in a fresh profile)
//   at rest       CPU of all of Chromium's processes over 10 s with the game at rest, and
//                 with a blank page
//   click         a right click's release to the present that shows its flag (median of 21)
import {readFileSync, readdirSync} from 'node:fs';
import {join} from 'node:path';
import {decodePng, find, launch, screenshot, serve, until} from '../../tests/web/lib.mjs';
import {firstWholeFrame, median, rgbaBase64, watchPresents} from './frames.mjs';

const [webDir, referenceDir] = process.argv.slice(2);
const beginner = decodePng(readFileSync(join(referenceDir, 'beginner.png')));
const [, boardLeft, boardTop] = readFileSync(join(referenceDir, 'beginner.txt'), 'utf8')
	.match(/board (\d+) (\d+)/).map(Number);

// Clock ticks of every process of the browser (the browser, its renderers and helpers).
function cpuTicks(rootPid) {
	const children = new Map();
	const stats = new Map();
	for (const entry of readdirSync('/proc')) {
		if (!/^\d+$/.test(entry))
			continue;
		try {
			const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
			const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
			const parent = Number(fields[1]);
			stats.set(Number(entry), Number(fields[11]) + Number(fields[12]));
			if (!children.has(parent))
				children.set(parent, []);
			children.get(parent).push(Number(entry));
		} catch {
		}
	}
	let total = 0;
	const walk = pid => {
		total += stats.get(pid) ?? 0;
		for (const child of children.get(pid) ?? [])
			walk(child);
	};
	walk(rootPid);
	return total;
}
const kTicksPerSecond = 100;

async function restingCores(url) {
	const browser = await launch();
	const page = await browser.newPage();
	await page.setViewport({width: 1024, height: 768});
	await page.goto(url);
	if (url !== 'about:blank')
		await until(async () => find(await screenshot(page), beginner), 15000, 'the game');
	await new Promise(resolve => setTimeout(resolve, 2000));
	const pid = browser.process().pid;
	const before = cpuTicks(pid);
	await new Promise(resolve => setTimeout(resolve, 10000));
	const cores = (cpuTicks(pid) - before) / kTicksPerSecond / 10;
	await browser.close();
	return cores;
}

const server = await serve(webDir);

// Where the window lies, found once.
let at;
{
	const browser = await launch();
	const page = await browser.newPage();
	await page.setViewport({width: 1024, height: 768});
	await page.goto(server.url);
	at = await until(async () => find(await screenshot(page), beginner), 15000, 'the game');
	await browser.close();
}

const firsts = [];
for (let run = 0; run < 11; run++)
	firsts.push(await firstWholeFrame(server.url, beginner, at));
console.log(`first whole frame after navigation: median ${median(firsts).toFixed(0)} ms ` +
	`(of 11: ${firsts.map(t => t.toFixed(0)).join(' ')})`);

{
	const browser = await launch();
	const page = await browser.newPage();
	await page.setViewport({width: 1024, height: 768});
	await page.evaluateOnNewDocument(watchPresents, rgbaBase64(beginner), beginner.width,
		beginner.height, at);
	await page.goto(server.url);
	await until(() => page.evaluate(() => window.__fw.whole), 15000, 'a whole frame');
	const delays = [];
	const x = at.x + boardLeft + 8, y = at.y + boardTop + 8;
	for (let i = 0; i < 21; i++) {
		const presents = await page.evaluate(() => window.__fw.presents.length);
		await page.mouse.click(x, y, {button: 'right'});
		const delay = await until(() => page.evaluate(count => {
			const fw = window.__fw;
			const mark = fw.marks[fw.marks.length - 1];
			const after = fw.presents.slice(count).find(t => t >= mark);
			return after === undefined ? null : after - mark;
		}, presents), 3000, 'the flag presented');
		delays.push(delay);
		await new Promise(resolve => setTimeout(resolve, 50));
	}
	console.log(`right click's release to its present: median ${median(delays).toFixed(1)} ms ` +
		`(of 21)`);
	await browser.close();
}

const game = await restingCores(server.url);
const blank = await restingCores('about:blank');
console.log(`at rest over 10 s: ${game.toFixed(3)} cores with the game, ${blank.toFixed(3)} ` +
	`with a blank page (difference ${(game - blank).toFixed(3)})`);
server.close();
