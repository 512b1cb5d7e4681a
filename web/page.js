// The page around the game: the desktop fills the window at its device pixels, the browser's
// input goes to the program (platform/backend/web/Page.cpp) and what the program presents is
// put on the canvas. Quit leaves a button that starts the game again.
"use strict";

(() => {
	const canvas = document.getElementById("desktop");
	const context = canvas.getContext("2d", {alpha: false});
	const notice = document.getElementById("notice");
	const noticeText = document.getElementById("notice-text");
	const restart = document.getElementById("restart");

	// The kinds of input, as Page.cpp numbers them.
	const POINTER_MOVE = 0, POINTER_DOWN = 1, POINTER_UP = 2;
	const TOUCH_START = 0, TOUCH_MOVE = 1, TOUCH_END = 2, TOUCH_CANCEL = 3;
	const VISIBILITY = 0, FOCUS = 1;

	let program = null; // the Module object, once its runtime runs
	let running = false;
	let size = {width: 1, height: 1, scale: 1};
	let heldButtons = 0;
	let wheelX = 0, wheelY = 0; // parts of a window pixel left over from the wheel

	// What tests and benchmarks read: the state on <html data-state>, and these times.
	const status = window.fieldwarden = {firstFrame: null, exitStatus: null};

	function setState(state) {
		document.documentElement.dataset.state = state;
	}

	function showNotice(text, offerRestart) {
		noticeText.textContent = text;
		restart.hidden = !offerRestart;
		notice.hidden = false;
		if (offerRestart)
			restart.focus();
	}

	// Once the game has ended, a click anywhere starts it again.
	notice.addEventListener("click", () => {
		if (!restart.hidden)
			location.reload();
	});

	// The desktop's size in device pixels, and its scale: the pixel ratio rounded, at least 1.
	function scaleNow() {
		return Math.max(1, Math.round(window.devicePixelRatio || 1));
	}

	function resize(width, height) {
		width = Math.max(1, width);
		height = Math.max(1, height);
		const scale = scaleNow();
		if (width === size.width && height === size.height && scale === size.scale)
			return;
		size = {width, height, scale};
		canvas.width = width;
		canvas.height = height;
		if (running)
			program._fw_page_resize(width, height, scale);
	}

	function observeSize() {
		// The device pixels as the browser lays them out where it says so, exact where the
		// ratio is not whole; where they are not the CSS size times the ratio (Chromium's
		// emulated ratios report CSS pixels there), that product.
		const observer = new ResizeObserver((entries) => {
			const entry = entries[entries.length - 1];
			const ratio = window.devicePixelRatio || 1;
			let width = Math.round(entry.contentRect.width * ratio);
			let height = Math.round(entry.contentRect.height * ratio);
			const box = entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
			if (box && Math.abs(box.inlineSize - width) <= 1 &&
				Math.abs(box.blockSize - height) <= 1) {
				width = box.inlineSize;
				height = box.blockSize;
			}
			resize(width, height);
		});
		try {
			observer.observe(canvas, {box: "device-pixel-content-box"});
		} catch (error) {
			observer.observe(canvas);
		}
		// Zooming changes the ratio and leaves the device pixels as they were.
		const watchRatio = () => {
			matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`)
				.addEventListener("change", () => {
					resize(size.width, size.height);
					const scale = scaleNow();
					if (running && scale !== size.scale) {
						size.scale = scale;
						program._fw_page_resize(size.width, size.height, scale);
					}
					watchRatio();
				}, {once: true});
		};
		watchRatio();
		const ratio = window.devicePixelRatio || 1;
		resize(Math.round(canvas.clientWidth * ratio), Math.round(canvas.clientHeight * ratio));
	}

	// Shift 1, Ctrl 2, Alt 4, Meta 8: Page.cpp makes the kit's bits of them.
	function modifiers(event) {
		return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
			(event.metaKey ? 8 : 0);
	}

	// A point of the window in the desktop's device pixels.
	function devicePoint(clientX, clientY) {
		const box = canvas.getBoundingClientRect();
		return {
			x: Math.floor((clientX - box.left) * canvas.width / Math.max(1, box.width)),
			y: Math.floor((clientY - box.top) * canvas.height / Math.max(1, box.height)),
		};
	}

	// MouseEvent.buttons has the kit's bits: 1 primary, 2 secondary, 4 middle.
	function pointer(kind, event) {
		if (!running)
			return;
		const point = devicePoint(event.clientX, event.clientY);
		heldButtons = event.buttons & 7;
		program._fw_page_pointer(kind, point.x, point.y, heldButtons, modifiers(event),
			kind === POINTER_DOWN ? Math.max(1, event.detail) : 0);
	}

	function listen() {
		canvas.addEventListener("mousedown", (event) => {
			// No middle-button scrolling, no selection, no drag of the canvas.
			event.preventDefault();
			canvas.focus({preventScroll: true});
			pointer(POINTER_DOWN, event);
		});
		// Outside the canvas as well, so that a press dragged off it ends.
		window.addEventListener("mouseup", (event) => {
			if (heldButtons !== 0 || event.target === canvas)
				pointer(POINTER_UP, event);
		});
		window.addEventListener("mousemove", (event) => {
			if (heldButtons !== 0 || event.target === canvas)
				pointer(POINTER_MOVE, event);
		});
		canvas.addEventListener("contextmenu", (event) => event.preventDefault());
		canvas.addEventListener("auxclick", (event) => event.preventDefault());

		canvas.addEventListener("wheel", (event) => {
			event.preventDefault();
			if (!running)
				return;
			// In window pixels: a mouse notch (100 pixels, or 3 lines) scrolls 48, as natively.
			const unit = event.deltaMode === 1 ? 16 : event.deltaMode === 2 ? 480 : 0.48;
			wheelX += event.deltaX * unit;
			wheelY += event.deltaY * unit;
			const dx = Math.trunc(wheelX), dy = Math.trunc(wheelY);
			wheelX -= dx;
			wheelY -= dy;
			if (dx === 0 && dy === 0)
				return;
			const point = devicePoint(event.clientX, event.clientY);
			program._fw_page_wheel(point.x, point.y, dx, dy, modifiers(event));
		}, {passive: false});

		const touches = (kind) => (event) => {
			event.preventDefault();
			if (!running)
				return;
			for (const touch of event.changedTouches) {
				const point = devicePoint(touch.clientX, touch.clientY);
				program._fw_page_touch(kind, touch.identifier, point.x, point.y);
			}
		};
		canvas.addEventListener("touchstart", touches(TOUCH_START), {passive: false});
		canvas.addEventListener("touchmove", touches(TOUCH_MOVE), {passive: false});
		canvas.addEventListener("touchend", touches(TOUCH_END), {passive: false});
		canvas.addEventListener("touchcancel", touches(TOUCH_CANCEL), {passive: false});

		// Keys go to the program wherever the page has them; those it takes do nothing else
		// (the browser keeps some shortcuts to itself, which is why Alt works as Ctrl).
		window.addEventListener("keydown", (event) => {
			if (!running || event.isComposing)
				return;
			if (program.ccall("fw_page_key", "number", ["string", "string", "number"],
				[event.key, event.code, modifiers(event)]))
				event.preventDefault();
		});

		document.addEventListener("visibilitychange", () => {
			if (running)
				program._fw_page_state(VISIBILITY, document.hidden ? 0 : 1);
		});
		window.addEventListener("focus", () => running && program._fw_page_state(FOCUS, 1));
		window.addEventListener("blur", () => {
			if (!running)
				return;
			program._fw_page_state(FOCUS, 0);
		});
	}

	// Called by the program (on this thread) with its pixels, RGBA, already copied out of
	// its memory: an ImageData cannot sit on shared memory.
	function present(pixels, x, y, width, height) {
		context.putImageData(new ImageData(pixels, width, height), x, y);
		if (status.firstFrame === null) {
			status.firstFrame = performance.now();
			notice.hidden = true;
			setState("running");
		}
	}

	function vibrate(milliseconds) {
		if (navigator.vibrate)
			navigator.vibrate(milliseconds);
	}

	// The program's code, compiled as its bytes come, while its script loads and runs; a host
	// that does not say it is WebAssembly has it compiled once it has come whole.
	function compile() {
		const url = "fieldwarden.wasm";
		return WebAssembly.compileStreaming(fetch(url, {credentials: "same-origin"}))
			.catch(() => fetch(url, {credentials: "same-origin"})
				.then((response) => {
					if (!response.ok)
						throw new Error(`${url}: ${response.status} ${response.statusText}`);
					return response.arrayBuffer();
				})
				.then((bytes) => WebAssembly.compile(bytes)));
	}

	function start() {
		sessionStorage.removeItem("fieldwarden-isolating");
		const compiled = compile();
		observeSize();
		listen();
		window.Module = {
			canvas,
			fwPresent: present,
			fwVibrate: vibrate,
			// A problem the program's windows cannot show (no face to draw text with).
			fwNotice: (text) => showNotice(text, false),
			print: (text) => console.log(text),
			printErr: (text) => console.warn(text),
			// The program's code, compiled since the page started.
			instantiateWasm(imports, receive) {
				compiled.then((module) => WebAssembly.instantiate(module, imports)
					.then((instance) => receive(instance, module)))
					.catch((error) => {
						running = false;
						setState("failed");
						showNotice(`The game's program could not be loaded (${error.message}).`,
							true);
					});
				return {};
			},
			// Before main: the desktop's size, the page's state, and the backend to use.
			onRuntimeInitialized() {
				program = window.Module;
				program._fw_page_start(size.width, size.height, size.scale,
					document.hidden ? 0 : 1, document.hasFocus() ? 1 : 0);
				running = true;
			},
			onExit(code) {
				running = false;
				status.exitStatus = code;
				setState("ended");
				canvas.style.visibility = "hidden";
				showNotice("Fieldwarden has ended. Click to play again.", true);
			},
			onAbort(what) {
				running = false;
				setState("failed");
				showNotice(`Fieldwarden stopped (${what}).`, true);
			},
		};
		const script = document.createElement("script");
		script.src = "fieldwarden.js";
		script.onerror = () => showNotice("The game's program could not be loaded.", true);
		document.body.appendChild(script);
	}

	// The program's threads share memory, which the browser allows only on an isolated page:
	// where the host does not send the headers, a service worker adds them.
	function isolate() {
		if (!("serviceWorker" in navigator) || !window.isSecureContext) {
			setState("failed");
			showNotice("This browser cannot run Fieldwarden here: the page must come from a " +
				"server that sends the cross-origin isolation headers, or over HTTPS.", false);
			return;
		}
		if (sessionStorage.getItem("fieldwarden-isolating")) {
			sessionStorage.removeItem("fieldwarden-isolating");
			setState("failed");
			showNotice("The page could not be isolated: this browser refuses the service " +
				"worker that isolates it.", true);
			return;
		}
		navigator.serviceWorker.register("sw.js")
			.then(() => navigator.serviceWorker.ready)
			.then(() => {
				sessionStorage.setItem("fieldwarden-isolating", "1");
				location.reload();
			})
			.catch((error) => {
				setState("failed");
				showNotice(`The page could not be isolated (${error.message}).`, true);
			});
	}

	if (window.crossOriginIsolated)
		start();
	else
		isolate();
})();
