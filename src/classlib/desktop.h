// The desktop window, under which every top-level window hangs. A platform that is slow to start on a busy
// machine may bring it up late, and refuse windows until it is there.
#pragma once

// Whether the system has a desktop window now, with a thread that runs it.
bool HasDesktopWindow();

// Waits a few seconds at most for the desktop window; false when there is none by then.
bool AwaitDesktopWindow();
