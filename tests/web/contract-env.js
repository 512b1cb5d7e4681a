// fw_web_contract's start and end under Node. The process's environment (XDG folders,
// GoogleTest's variables) is the program's own, as a native test process has it.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
	Object.assign(ENV, process.env);
});
// At the end the runtime asks every worker to stop and would leave the process at once, while
// they still stop: Node then crashed now and then (about one case in a thousand, by SIGSEGV,
// after the case had passed). The process leaves once they are gone, with the program's status.
Module['quit'] = function(status, toThrow) {
	process.exitCode = status;
	var workers = Module['PThread'] ? Module['PThread'].unusedWorkers.slice() : [];
	Promise.all(workers.map(function(worker) {
		return worker.terminate();
	})).finally(function() {
		process.exit(status);
	});
	throw toThrow;
};
