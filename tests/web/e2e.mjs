// End-to-end tests of the browser build in Debian's headless Chromium: the page against the
// native game's pictures, mouse, keyboard, touch, the best times in IndexedDB, Quit and a
// new start. Usage: node e2e.mjs WEB_BUILD_DIR REFERENCE REFERENCE_DIR PLAN_JS
// REFERENCE is fw_web_reference, and REFERENCE_DIR what it wrote (its pictures and where
// things lie in them); PLAN_JS is tests/e2e/game_plan.c built with emcc, so that its rand()
// is the page's.
import {execFileSync} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {decodePng, find, launch, scaled, screenshot, serve, until} from './lib.mjs';

const [webDir, referenceBin, referenceDir, planJs] = process.argv.slice(2);
const beginner = decodePng(readFileSync(join(referenceDir, 'beginner.png')));
const withScoresMenu = decodePng(readFileSync(join(referenceDir, 'scores-menu.png')));
const customDialog = decodePng(readFileSync(join(referenceDir, 'custom.png')));
const clearQuestion = decodePng(readFileSync(join(referenceDir, 'clear.png')));
const cannotKeep = decodePng(readFileSync(join(referenceDir, 'cannot-keep.png')));
const places = Object.fromEntries(readFileSync(join(referenceDir, 'beginner.txt'), 'utf8')
	.trim().split('\n').map(line => line.split(' ')).map(([name, x, y]) =>
		[name, {x: Number(x), y: Number(y)}]));
const boardLeft = places.board.x, boardTop = places.board.y;
// The open menu alone, whatever the board under it shows.
const scoresMenu = crop(withScoresMenu, places.menu.x, places.menu.y,
	places['menu-end'].x - places.menu.x + 1, places['menu-end'].y - places.menu.y + 1);
// The covered cell's pixels, from the native picture's top-left cell.
const covered = crop(beginner, boardLeft, boardTop, 16, 16);

// time() is the seed of the mines: fixed in the page's workers, where main runs, so that the
// plan knows the board. The page's own clock is left alone.
const kSeed = 1700000000;
function fixTime(seconds) {
	const fixed = seconds * 1000;
	const Original = window.Worker;
	window.Worker = function(url, options) {
		const script = new URL(url, location.href).href;
		const source = `Date.now = () => ${fixed}; importScripts(${JSON.stringify(script)});`;
		return new Original(URL.createObjectURL(new Blob([source], {type: 'text/javascript'})),
			options);
	};
}

function crop(image, left, top, width, height) {
	const rgba = Buffer.alloc(width * height * 4);
	for (let y = 0; y < height; y++)
		image.rgba.copy(rgba, 4 * y * width, 4 * ((top + y) * image.width + left),
			4 * ((top + y) * image.width + left + width));
	return {width, height, rgba};
}

function same(a, b) {
	return a.width === b.width && a.height === b.height && a.rgba.equals(b.rgba);
}

function plan(width, height, mines) {
	const lines = execFileSync('node', ['--no-experimental-fetch', planJs, `${width}`,
		`${height}`, `${mines}`, `${kSeed}`], {encoding: 'utf8'}).trim().split('\n');
	return lines.map(line => line.split(' ')).filter(([kind]) => kind !== 'mines' &&
		kind !== 'expect').map(([kind, x, y]) => ({kind, x: Number(x), y: Number(y)}));
}

// A page of its own profile (so its IndexedDB), at `scale` device pixels a CSS pixel; the
// browser is closed again if the page does not show the game.
async function open(server, {scale = 1, setup = async () => {}} = {}) {
	const browser = await launch();
	try {
		return await start(browser, server, scale, setup);
	} catch (error) {
		await browser.close();
		throw error;
	}
}

async function start(browser, server, scale, setup) {
	const page = await browser.newPage();
	await page.setViewport({width: 1024, height: 768, deviceScaleFactor: scale});
	await page.evaluateOnNewDocument(fixTime, kSeed);
	await setup(page);
	const errors = [];
	page.on('pageerror', error => errors.push(String(error)));
	if (process.env.FW_WEB_DEBUG)
		page.on('console', message => console.log(`  page: ${message.text()}`));
	await page.goto(server.url);
	const origin = await waitForBeginner(page, scale);
	return {browser, page, origin, errors, scale};
}

async function waitForBeginner(page, scale, when = '') {
	const picture = scale === 1 ? beginner : scaled(beginner, scale);
	const at = await until(async () => find(await screenshot(page), picture), 15000,
		`the Beginner window${when}`);
	return {x: at.x / scale, y: at.y / scale};
}

function cellPoint(game, x, y) {
	return {x: game.origin.x + boardLeft + 16 * x + 8, y: game.origin.y + boardTop + 16 * y + 8};
}

// The page's point of one of the native picture's places (beginner.txt).
function placePoint(game, name) {
	return {x: game.origin.x + places[name].x, y: game.origin.y + places[name].y};
}

async function cellLooksCovered(game, x, y) {
	const shot = await screenshot(game.page);
	const s = game.scale;
	const at = cellPoint(game, x, y);
	const cell = crop(shot, (at.x - 8) * s, (at.y - 8) * s, 16 * s, 16 * s);
	return same(cell, s === 1 ? covered : scaled(covered, s));
}

// The best-times window as the native game shows these times.
function scoresWindow(times) {
	const path = join(mkdtempSync(join(tmpdir(), 'fw-web-scores-')), 'scores.png');
	execFileSync(referenceBin, ['--scores', ...times.map(String), path]);
	const picture = decodePng(readFileSync(path));
	rmSync(join(path, '..'), {recursive: true});
	return picture;
}

function timesOf(bytes) {
	return [0, 1, 2].map(level => Buffer.from(bytes).readInt32LE(1 + 4 * level));
}

async function press(page, modifier, key) {
	await page.keyboard.down(modifier);
	await page.keyboard.press(key);
	await page.keyboard.up(modifier);
}

// The best-times window whose content lies at `at` closed by its "Okay" (not the default
// button: Enter does nothing there).
async function closeScores(game, at) {
	const before = await screenshot(game.page);
	await game.page.mouse.click(at.x + 160, at.y + 120);
	await until(async () => !same(await screenshot(game.page), before), 3000,
		'the best-times window closed');
}

// "Clear High Scores" from the "Scores" menu, which looks as the native one, until its
// question shows, as the native one too.
async function askClear(game) {
	const scores = placePoint(game, 'scores'), clear = placePoint(game, 'clear');
	await game.page.mouse.click(scores.x, scores.y);
	await until(async () => find(await screenshot(game.page), scoresMenu), 3000,
		'the Scores menu as the native one');
	await game.page.mouse.click(clear.x, clear.y);
	await until(async () => find(await screenshot(game.page), clearQuestion), 3000,
		'the question as the native one');
}

// The question of "Clear High Scores" answered by its key.
async function clearScores(game, key) {
	await askClear(game);
	await game.page.keyboard.press(key);
	await until(async () => !find(await screenshot(game.page), clearQuestion), 3000,
		'the question answered');
}

// A board of the player's size from the custom dialog (Ctrl+4): a click in each field,
// Ctrl+A and the number, then "Okay", as the native e2e does. The dialog shows the board's
// numbers, so it is opened from Beginner to look as the native picture.
async function customBoard(game, modifier, width, height, mines) {
	await press(game.page, modifier, 'Digit4');
	const dialog = await until(async () => find(await screenshot(game.page), customDialog),
		3000, `the custom dialog (${modifier}+4) as the native one`);
	for (const [y, text] of [[20, width], [50, height], [80, mines]]) {
		await game.page.mouse.click(dialog.x + 150, dialog.y + y);
		await press(game.page, 'Control', 'KeyA');
		await game.page.keyboard.type(String(text));
	}
	await game.page.mouse.click(dialog.x + 145, dialog.y + 117);
}

async function click(game, x, y, button = 'left') {
	const at = cellPoint(game, x, y);
	await game.page.mouse.click(at.x, at.y, {button});
}

// Plays the plan to its win from its step `from`: a click, the flags and the chord, then
// every safe cell.
async function win(game, from = 0) {
	for (const step of plan(8, 8, 10).slice(from)) {
		if (step.kind === 'click')
			await click(game, step.x, step.y);
		else if (step.kind === 'flag')
			await click(game, step.x, step.y, 'right');
		else if (step.kind === 'chord')
			await click(game, step.x, step.y, 'middle');
	}
}

// The best-times file as IndexedDB keeps it for the page, or null.
async function storedScores(page) {
	return page.evaluate(async () => {
		const names = (await indexedDB.databases()).map(db => db.name);
		for (const name of names) {
			const db = await new Promise((resolve, reject) => {
				const request = indexedDB.open(name);
				request.onsuccess = () => resolve(request.result);
				request.onerror = () => reject(request.error);
			});
			for (const storeName of db.objectStoreNames) {
				const entries = await new Promise(resolve => {
					const request = db.transaction(storeName).objectStore(storeName).getAll();
					request.onsuccess = () => resolve(request.result);
				});
				const keys = await new Promise(resolve => {
					const request = db.transaction(storeName).objectStore(storeName).getAllKeys();
					request.onsuccess = () => resolve(request.result);
				});
				const at = keys.findIndex(key => String(key).endsWith('/FieldWardenScores'));
				// IndexedDB keeps the bytes as signed ones.
				const bytes = entries[at]?.contents;
				if (bytes)
					return Array.from(new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.length));
			}
		}
		return null;
	});
}

function touch(game, type, points) {
	return game.cdp.send('Input.dispatchTouchEvent', {type, touchPoints: points});
}

const cases = [
	['the page draws the Beginner window as the native game does', async server => {
		const game = await open(server);
		return game;
	}],
	['at devicePixelRatio 2 the window is the native picture at twice its size', async server =>
		open(server, {scale: 2})],
	['a click uncovers, a right click flags, a chord clears; the win is kept and cleared',
		async server => {
		const game = await open(server);
		const steps = plan(8, 8, 10);
		const first = steps[0];
		await click(game, first.x, first.y);
		await until(async () => !(await cellLooksCovered(game, first.x, first.y)), 2000,
			'the clicked cell uncovered');
		const flag = steps[1];
		if (flag.kind !== 'flag')
			throw new Error('the plan has no flag after its first click');
		await click(game, flag.x, flag.y, 'right');
		await until(async () => !(await cellLooksCovered(game, flag.x, flag.y)), 2000,
			'the flag');
		await win(game, 2);
		const bytes = await until(async () => {
			const stored = await storedScores(game.page);
			return stored && stored.length === 13 && stored[0] === 1 && timesOf(stored)[0] < 999
				? stored : null;
		}, 5000, 'a 13-byte file with the record in IndexedDB');
		const times = timesOf(bytes);
		const shown = scoresWindow(times);
		await until(async () => find(await screenshot(game.page), shown), 3000,
			'the best-times window the record opens');

		// Read again at the next start, before the table is: the window shows it.
		await game.page.reload();
		game.origin = await waitForBeginner(game.page, 1);
		await press(game.page, 'Alt', 'KeyS');
		const window = await until(async () => find(await screenshot(game.page), shown), 3000,
			'the best-times window after a reload');
		await closeScores(game, window);

		await clearScores(game, 'Escape');
		if (JSON.stringify(await storedScores(game.page)) !== JSON.stringify(bytes))
			throw new Error('Cancel changed the stored times');
		await clearScores(game, 'Enter');
		await until(async () => {
			const stored = await storedScores(game.page);
			return stored && JSON.stringify(timesOf(stored)) === '[999,999,999]';
		}, 5000, 'the cleared times in IndexedDB');
		return game;
	}],
	['storage refused: the game plays, keeps the times and says so once', async server => {
		const game = await open(server, {
			setup: page => page.evaluateOnNewDocument(() => Object.defineProperty(window,
				'indexedDB', {get() { throw new DOMException('refused', 'SecurityError'); }})),
		});
		await win(game);
		await until(async () => find(await screenshot(game.page), cannotKeep), 5000,
			'the alert that the times cannot be kept, as the native one');
		// Its one button, "Okay", answers Enter.
		await game.page.keyboard.press('Enter');
		await until(async () => !find(await screenshot(game.page), cannotKeep), 3000,
			'the alert answered');
		// The record stays for the run (a win of a second or less); the next change says
		// nothing again.
		const shown = await screenshot(game.page);
		const window = [0, 1].map(time => scoresWindow([time, 999, 999]))
			.map(picture => find(shown, picture)).find(at => at !== null);
		if (!window)
			throw new Error('the best-times window does not show the record');
		await closeScores(game, window);
		await clearScores(game, 'Enter');
		await new Promise(resolve => setTimeout(resolve, 500));
		if (find(await screenshot(game.page), cannotKeep))
			throw new Error('the alert came again');
		return game;
	}],
	['Ctrl+4 and Alt+4 open the custom dialog; 30, 16, 99 give the Expert-size board',
		async server => {
		const game = await open(server);
		for (const [modifier, width, height, mines] of [['Control', 16, 16, 40],
			['Alt', 30, 16, 99]]) {
			await press(game.page, 'Alt', 'Digit1');
			game.origin = await waitForBeginner(game.page, 1);
			await customBoard(game, modifier, width, height, mines);
			await until(async () => cellLooksCovered(game, width - 1, height - 1), 3000,
				`a ${width} x ${height} board`);
		}
		return game;
	}],
	['the wheel scrolls a board taller than the page', async server => {
		const game = await open(server);
		// 60 rows of 16 pixels do not fit in 768: the window fills the desktop's height and
		// its board scrolls.
		await customBoard(game, 'Alt', 20, 60, 99);
		// Its first row, all covered: the topmost such row is the board's top.
		const row = {width: 16 * 20, height: 16, rgba: Buffer.alloc(16 * 20 * 16 * 4)};
		for (let y = 0; y < 16; y++) {
			for (let x = 0; x < 20; x++)
				covered.rgba.copy(row.rgba, 4 * (y * row.width + 16 * x), 4 * 16 * y, 4 * 16 * (y + 1));
		}
		const origin = await until(async () => find(await screenshot(game.page), row), 3000,
			'the 20 x 60 board');
		game.origin = {x: origin.x - boardLeft, y: origin.y - boardTop};
		// A flag on the eleventh row, then one notch of the wheel over the board: the board
		// moves up 48 pixels, three rows, beneath the window's menus and counters.
		await click(game, 4, 10, 'right');
		await until(async () => !(await cellLooksCovered(game, 4, 10)), 2000, 'the flag');
		const over = cellPoint(game, 10, 12);
		await game.page.mouse.move(over.x, over.y);
		await game.page.mouse.wheel({deltaY: 100});
		await until(async () => !(await cellLooksCovered(game, 4, 7)) &&
			await cellLooksCovered(game, 4, 10), 3000, 'the flag three rows higher');
		// And back.
		await game.page.mouse.wheel({deltaY: -100});
		await until(async () => !(await cellLooksCovered(game, 4, 10)) &&
			await cellLooksCovered(game, 4, 7), 3000, 'the flag back at its row');
		return game;
	}],
	['a right click opens no menu of the browser over the page', async server => {
		const game = await open(server, {
			// Heard after the page's own handlers: whether they kept the browser's menu away.
			setup: page => page.evaluateOnNewDocument(() => {
				window.__menus = [];
				addEventListener('contextmenu', event => window.__menus.push(event.defaultPrevented));
			}),
		});
		// On the board, on the window's menu bar, and on the desktop beside the window.
		const points = [cellPoint(game, 2, 2), placePoint(game, 'scores'), {x: 20, y: 740}];
		for (const [i, at] of points.entries()) {
			await game.page.mouse.click(at.x, at.y, {button: 'right'});
			await until(() => game.page.evaluate(count => window.__menus.length > count, i), 3000,
				`the right click ${i + 1}`);
		}
		const kept = await game.page.evaluate(() => window.__menus);
		if (kept.some(prevented => !prevented))
			throw new Error(`the browser's menu was let open: ${JSON.stringify(kept)}`);
		// The right click on the board flagged its cell.
		await until(async () => !(await cellLooksCovered(game, 2, 2)), 2000, 'the flag');
		return game;
	}],
	['hidden with a question open and resized meanwhile, the page shows the question whole',
		async server => {
		const game = await open(server, {
			// The page's visibility as the test sets it (headless Chromium's tab never hides).
			setup: page => page.evaluateOnNewDocument(() => {
				window.__hidden = false;
				Object.defineProperty(Document.prototype, 'hidden', {get: () => window.__hidden});
				Object.defineProperty(Document.prototype, 'visibilityState',
					{get: () => (window.__hidden ? 'hidden' : 'visible')});
			}),
		});
		await askClear(game);
		const setHidden = (hidden) => game.page.evaluate(value => {
			window.__hidden = value;
			document.dispatchEvent(new Event('visibilitychange'));
		}, hidden);
		await setHidden(true);
		// A new size clears the canvas; the desktop is fitted to it while the page is hidden.
		await game.page.setViewport({width: 900, height: 700});
		await until(() => game.page.evaluate(() =>
			document.getElementById('desktop').width === 900), 3000, 'the new size');
		await setHidden(false);
		await until(async () => find(await screenshot(game.page), clearQuestion), 3000,
			'the clear question whole once the page shows again');
		// It still answers.
		await game.page.keyboard.press('Escape');
		await until(async () => !find(await screenshot(game.page), clearQuestion), 3000,
			'the question answered');
		return game;
	}],
	['a touch tap uncovers and a touch held 400 ms flags', async server => {
		const game = await open(server);
		game.cdp = await game.page.createCDPSession();
		const steps = plan(8, 8, 10);
		const first = steps[0];
		const at = cellPoint(game, first.x, first.y);
		await touch(game, 'touchStart', [{x: at.x, y: at.y, id: 1}]);
		await touch(game, 'touchEnd', []);
		await until(async () => !(await cellLooksCovered(game, first.x, first.y)), 2000,
			'the tapped cell uncovered');
		const flag = steps.find(step => step.kind === 'flag');
		const held = cellPoint(game, flag.x, flag.y);
		await touch(game, 'touchStart', [{x: held.x, y: held.y, id: 2}]);
		await new Promise(resolve => setTimeout(resolve, 600));
		const flagged = !(await cellLooksCovered(game, flag.x, flag.y));
		await touch(game, 'touchEnd', []);
		if (!flagged)
			throw new Error('a touch held 600 ms left the cell covered');
		// Two fingers at once, one leaving the board: no stray action, no error.
		await touch(game, 'touchStart', [{x: at.x, y: at.y, id: 3}, {x: held.x, y: held.y, id: 4}]);
		await touch(game, 'touchMove', [{x: 1, y: 1, id: 3}, {x: held.x, y: held.y, id: 4}]);
		await touch(game, 'touchEnd', []);
		return game;
	}],
	['reloaded during a dialog or a question: the page answers and the record stays',
		async server => {
		const game = await open(server);
		await win(game);
		const bytes = await until(async () => {
			const stored = await storedScores(game.page);
			return stored && timesOf(stored)[0] < 999 ? stored : null;
		}, 5000, 'the record in IndexedDB');
		// Reloaded after the win, then with the dialog open, then with the clear question open.
		await game.page.reload();
		game.origin = await waitForBeginner(game.page, 1, ' after the reload after the win');
		await press(game.page, 'Alt', 'Digit4');
		await until(async () => find(await screenshot(game.page), customDialog), 3000,
			'the custom dialog');
		await game.page.reload();
		game.origin = await waitForBeginner(game.page, 1, ' after the reload with the dialog open');
		await askClear(game);
		await game.page.reload();
		game.origin = await waitForBeginner(game.page, 1, ' after the reload with the question open');
		if (JSON.stringify(await storedScores(game.page)) !== JSON.stringify(bytes))
			throw new Error('the record changed');
		// The page still answers: a click uncovers.
		const first = plan(8, 8, 10)[0];
		await click(game, first.x, first.y);
		await until(async () => !(await cellLooksCovered(game, first.x, first.y)), 2000,
			'a click after the reloads');
		return game;
	}],
	['Quit ends the game and the page starts it again', async server => {
		const game = await open(server);
		await press(game.page, 'Alt', 'KeyQ');
		await until(async () => !find(await screenshot(game.page), beginner), 5000, 'the quit');
		// The page's own button that starts the game again.
		const again = await until(async () => {
			for (const button of await game.page.$$('button')) {
				if (await button.isVisible())
					return button;
			}
			return null;
		}, 3000, 'a button that starts the game again');
		// A screenshot asked for while the page navigates never answers.
		await Promise.all([game.page.waitForNavigation({waitUntil: 'load'}), again.click()]);
		game.origin = await waitForBeginner(game.page, 1);
		return game;
	}],
];

const server = await serve(webDir);
let failed = 0;
// FW_WEB_CASE=TEXT runs only the cases whose name holds TEXT (by hand, while debugging).
const only = process.env.FW_WEB_CASE ?? '';
for (const [name, run] of cases.filter(([name]) => name.includes(only))) {
	let game;
	try {
		game = await run(server);
		if (game.errors.length > 0)
			throw new Error(`the page threw: ${game.errors.join('; ')}`);
		console.log(`ok: ${name}`);
	} catch (error) {
		failed++;
		console.log(`FAIL: ${name}: ${error.message}`);
	} finally {
		await game?.browser.close();
	}
}
server.close();
process.exit(failed > 0 ? 1 : 0);
