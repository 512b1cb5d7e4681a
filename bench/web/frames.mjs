// What the browser benchmarks share: presents timed in the page, and the first whole frame
// of one start in a new browser and profile.
import {launch, until} from '../../tests/web/lib.mjs';

// In the page, before it runs: every present to a 2D canvas is timed, and once told where the
// window lies, each present checks whether the canvas shows it whole. The picture is decoded
// at the first check, after that present's time is taken, so that the page starts unhindered.
export function watchPresents(reference, width, height, at) {
	let want = null;
	window.__fw = {presents: [], whole: null, marks: []};
	const check = (context) => {
		window.__fw.presents.push(performance.now());
		if (window.__fw.whole !== null || at === null)
			return;
		if (want === null) {
			const text = atob(reference);
			want = new Uint8Array(text.length);
			for (let i = 0; i < text.length; i++)
				want[i] = text.charCodeAt(i);
		}
		let got;
		try {
			got = context.getImageData(at.x, at.y, width, height).data;
		} catch {
			return;
		}
		for (let i = 0; i < want.length; i++) {
			if ((i & 3) !== 3 && got[i] !== want[i])
				return;
		}
		window.__fw.whole = window.__fw.presents[window.__fw.presents.length - 1];
	};
	for (const name of ['putImageData', 'drawImage']) {
		const original = CanvasRenderingContext2D.prototype[name];
		CanvasRenderingContext2D.prototype[name] = function(...args) {
			const result = original.apply(this, args);
			check(this);
			return result;
		};
	}
	addEventListener('mouseup', () => window.__fw.marks.push(performance.now()), true);
}

export function median(values) {
	const sorted = [...values].sort((a, b) => a - b);
	return sorted[Math.floor(sorted.length / 2)];
}

export function rgbaBase64(image) {
	return Buffer.from(image.rgba).toString('base64');
}

// Navigation to the first present that shows `beginner` whole at `at`, in ms, in a new
// browser with a new profile (nothing cached, no storage).
export async function firstWholeFrame(url, beginner, at) {
	const browser = await launch();
	try {
		const page = await browser.newPage();
		await page.setViewport({width: 1024, height: 768});
		await page.evaluateOnNewDocument(watchPresents, rgbaBase64(beginner), beginner.width,
			beginner.height, at);
		await page.goto(url);
		return await until(() => page.evaluate(() => window.__fw.whole), 15000, 'a whole frame');
	} finally {
		await browser.close();
	}
}
