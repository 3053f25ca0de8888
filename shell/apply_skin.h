// The program's common look for every window created afterwards.
#pragma once

// Writes the skin engine library and its skin file to their fixed paths and attaches the skin. A
// write's failure is not reported; wherever the fixed path does not then hold the carried bytes,
// the program's own copy in the temporary folder is used instead.
void ApplySkin();
