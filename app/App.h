#pragma once
// The application: command line, headless or windowed run, scripts and state snapshots.

namespace Quorvel {
/// Runs the app with its command line; returns the process exit code (0 ok, 1 failure, 2 usage).
int RunApp(int argc, char** argv);
}  // namespace Quorvel
