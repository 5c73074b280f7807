// The batch command under node takes its environment from the process, as a
// native program does: LC_ALL, LC_NUMERIC and LANG choose the decimal separator.
Module["preRun"] = [function () {
  for (var name in process.env) ENV[name] = process.env[name];
}];
