#pragma once

namespace korvane::oskelt {

// Puts /dev/null on each of standard input, output and error that was closed when the program started.
// Otherwise the first socket takes that number, and the progress and failure texts would be written into
// a mail server's command stream. Must run before anything opens a file or socket. False when a closed
// one could not be filled.
bool FillClosedStandardDescriptors();

}  // namespace korvane::oskelt
