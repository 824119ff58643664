#pragma once

// The test programs' deadline for a worker that outlives its window.

/// For test programs that run the real window. The program ends its process
/// quietly, with status 0, when the worker has not ended half a second after
/// the window closed; in a test that would look like a pass. Here a worker
/// still running 10 s after the loop ended makes the program fail, saying so.
void failWhenTheWorkerOutlivesTheWindow();
