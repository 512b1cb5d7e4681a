// For a static host that cannot send the headers that isolate the page (its threads share
// memory, which browsers allow only then): this worker answers the page's requests with
// them added. The page installs it and loads once more under it.
"use strict";

self.addEventListener("install", () => self.skipWaiting());
self.addEventListener("activate", (event) => event.waitUntil(self.clients.claim()));

self.addEventListener("fetch", (event) => {
	const request = event.request;
	// A request the browser itself may only answer from its cache cannot be fetched anew.
	if (request.cache === "only-if-cached" && request.mode !== "same-origin")
		return;
	event.respondWith(fetch(request).then((response) => {
		if (response.status === 0)
			return response;
		const headers = new Headers(response.headers);
		headers.set("Cross-Origin-Opener-Policy", "same-origin");
		headers.set("Cross-Origin-Embedder-Policy", "require-corp");
		headers.set("Cross-Origin-Resource-Policy", "same-origin");
		return new Response(response.body,
			{status: response.status, statusText: response.statusText, headers});
	}));
});
