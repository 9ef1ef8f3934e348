#pragma once

// While the window's application object is made, Qt reports a missing display as a fatal
// error and aborts with advice meant for a broken installation. Between these two calls
// the user is told instead what happened and what works without a display, and the process
// ends with status 1.
void BeginDisplayCheck();
// Puts the earlier message handler back and hands it the platform's messages held meanwhile.
void EndDisplayCheck();
