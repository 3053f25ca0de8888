// A library of ours for the own-library tests to check and load; what it does does not matter.
extern "C" __declspec(dllexport) int OwnLibraryTestEntry() { return 27; }
