// The browser e2e's helpers: a local server with the isolation headers, Debian's headless
// Chromium through puppeteer-core, PNG decoding and finding one picture inside another.
import {createServer} from 'node:http';
import {mkdtempSync, rmSync} from 'node:fs';
import {readFile, stat} from 'node:fs/promises';
import {tmpdir} from 'node:os';
import {extname, join, normalize} from 'node:path';
import {inflateSync} from 'node:zlib';
import puppeteer from 'puppeteer-core';

const kTypes = {
	'.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript',
	'.wasm': 'application/wasm', '.json': 'application/json', '.png': 'image/png',
	'.css': 'text/css', '.ttf': 'font/ttf', '.data': 'application/octet-stream',
};

// Serves `root` on 127.0.0.1 at a free port, cross-origin isolated as the threads need.
export async function serve(root) {
	const server = createServer(async (request, response) => {
		const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
		let file = normalize(join(root, path));
		if (!file.startsWith(normalize(root))) {
			response.writeHead(403).end();
			return;
		}
		try {
			if ((await stat(file)).isDirectory())
				file = join(file, 'index.html');
			const body = await readFile(file);
			response.writeHead(200, {
				'Content-Type': kTypes[extname(file)] ?? 'application/octet-stream',
				'Cross-Origin-Opener-Policy': 'same-origin',
				'Cross-Origin-Embedder-Policy': 'require-corp',
				'Cache-Control': 'no-store',
			});
			response.end(body);
		} catch {
			response.writeHead(404).end();
		}
	});
	await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
	return {url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close()};
}

export const kChromium = process.env.FW_CHROMIUM ?? '/usr/bin/chromium';

// Every browser launched, with its profile: closed and removed when the script ends however it
// ends (a failed case, an exception, ctest's time limit), so no Chromium outlives it.
const gLaunched = new Set();
function removeProfile(entry) {
	// Its helpers may still be writing there for a moment after it ended.
	try {
		rmSync(entry.profile, {recursive: true, force: true, maxRetries: 20, retryDelay: 50});
	} catch (error) {
		console.error(`could not remove ${entry.profile}: ${error.message}`);
	}
}
// At the script's end, whatever ends it: nothing can be waited for there.
process.on('exit', () => gLaunched.forEach(entry => {
	entry.browser.process()?.kill('SIGKILL');
	removeProfile(entry);
}));
for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP'])
	process.on(signal, () => process.exit(1));

// A browser closed, or ended where it does not close, before its profile goes.
async function finish(entry) {
	if (!gLaunched.delete(entry))
		return;
	const child = entry.browser.process();
	if (child && child.exitCode === null && child.signalCode === null) {
		const exited = new Promise(resolve => child.once('exit', resolve));
		child.kill('SIGKILL');
		await exited;
	}
	// Its helper processes end a little after it, some still writing there meanwhile.
	for (let tries = 0; tries < 100; tries++) {
		try {
			rmSync(entry.profile, {recursive: true, force: true});
			return;
		} catch {
			await new Promise(resolve => setTimeout(resolve, 100));
		}
	}
	removeProfile(entry);
}

// Chromium headless on a new profile of its own (its own IndexedDB), removed with it at close.
export async function launch() {
	const profile = mkdtempSync(join(tmpdir(), 'fw-web-'));
	const browser = await puppeteer.launch({
		executablePath: kChromium,
		headless: true,
		userDataDir: profile,
		// Root runs Chromium only without its sandbox; the page is our own.
		args: ['--no-sandbox', '--disable-gpu', '--hide-scrollbars', '--mute-audio',
			'--force-color-profile=srgb', '--font-render-hinting=none'],
	});
	const entry = {browser, profile};
	gLaunched.add(entry);
	const close = browser.close.bind(browser);
	browser.close = async () => {
		try {
			await Promise.race([close(), new Promise(resolve => setTimeout(resolve, 10000))]);
		} finally {
			await finish(entry);
		}
	};
	return browser;
}

// An 8-bit RGB or RGBA PNG without interlacing (what libpng writes for us and what Chromium's
// screenshots are), as {width, height, rgba}.
export function decodePng(bytes) {
	if (bytes.readUInt32BE(0) !== 0x89504e47)
		throw new Error('not a PNG');
	let offset = 8, width = 0, height = 0, type = 0;
	const data = [];
	while (offset < bytes.length) {
		const length = bytes.readUInt32BE(offset);
		const kind = bytes.toString('latin1', offset + 4, offset + 8);
		const body = bytes.subarray(offset + 8, offset + 8 + length);
		if (kind === 'IHDR') {
			width = body.readUInt32BE(0);
			height = body.readUInt32BE(4);
			type = body[9];
			if (body[8] !== 8 || (type !== 2 && type !== 6) || body[12] !== 0)
				throw new Error(`PNG kind not read here (depth ${body[8]}, type ${type})`);
		} else if (kind === 'IDAT') {
			data.push(body);
		}
		offset += 12 + length;
	}
	const channels = type === 6 ? 4 : 3;
	const raw = inflateSync(Buffer.concat(data));
	const stride = width * channels;
	const rows = Buffer.alloc(stride * height);
	for (let y = 0; y < height; y++) {
		const filter = raw[y * (stride + 1)];
		const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
		for (let i = 0; i < stride; i++) {
			const a = i >= channels ? rows[y * stride + i - channels] : 0;
			const b = y > 0 ? rows[(y - 1) * stride + i] : 0;
			const c = y > 0 && i >= channels ? rows[(y - 1) * stride + i - channels] : 0;
			let value = line[i];
			if (filter === 1) value += a;
			else if (filter === 2) value += b;
			else if (filter === 3) value += (a + b) >> 1;
			else if (filter === 4) {
				const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
				value += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
			}
			rows[y * stride + i] = value & 255;
		}
	}
	const rgba = Buffer.alloc(width * height * 4);
	for (let i = 0, j = 0; i < width * height; i++, j += channels) {
		rgba[4 * i] = rows[j];
		rgba[4 * i + 1] = rows[j + 1];
		rgba[4 * i + 2] = rows[j + 2];
		rgba[4 * i + 3] = 255;
	}
	return {width, height, rgba};
}

// The picture made `scale` times larger, each pixel a square (nearest neighbour).
export function scaled(image, scale) {
	const width = image.width * scale, height = image.height * scale;
	const rgba = Buffer.alloc(width * height * 4);
	for (let y = 0; y < height; y++) {
		for (let x = 0; x < width; x++)
			image.rgba.copy(rgba, 4 * (y * width + x),
				4 * (Math.floor(y / scale) * image.width + Math.floor(x / scale)),
				4 * (Math.floor(y / scale) * image.width + Math.floor(x / scale)) + 4);
	}
	return {width, height, rgba};
}

// Where `needle` lies in `haystack` pixel for pixel (colour only), or null.
export function find(haystack, needle) {
	const hw = haystack.width, nw = needle.width;
	const h = haystack.rgba, n = needle.rgba;
	const same = (hi, ni) => h[hi] === n[ni] && h[hi + 1] === n[ni + 1] && h[hi + 2] === n[ni + 2];
	for (let y = 0; y + needle.height <= haystack.height; y++) {
		for (let x = 0; x + nw <= hw; x++) {
			if (!same(4 * (y * hw + x), 0))
				continue;
			let all = true;
			for (let ny = 0; all && ny < needle.height; ny++) {
				for (let nx = 0; nx < nw; nx++) {
					if (!same(4 * ((y + ny) * hw + x + nx), 4 * (ny * nw + nx))) {
						all = false;
						break;
					}
				}
			}
			if (all)
				return {x, y};
		}
	}
	return null;
}

export async function screenshot(page) {
	return decodePng(Buffer.from(await page.screenshot({type: 'png', encoding: 'binary'})));
}

// Polls until `test` answers something other than null, undefined or false, at most `ms`. A
// test that throws (the page navigating meanwhile) is asked again.
export async function until(test, ms, what) {
	const deadline = Date.now() + ms;
	let failure = '';
	for (;;) {
		try {
			const answer = await test();
			if (answer !== null && answer !== undefined && answer !== false)
				return answer;
		} catch (error) {
			failure = ` (last: ${error.message})`;
		}
		if (Date.now() > deadline)
			throw new Error(`timed out after ${ms} ms waiting for ${what}${failure}`);
		await new Promise(resolve => setTimeout(resolve, 50));
	}
}
