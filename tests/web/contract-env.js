// fw_web_contract's start under Node: the process's environment (XDG folders, GoogleTest's
// variables) as the program's own, as a native test process has it.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
	Object.assign(ENV, process.env);
});
