// A library of our own for the library-search test: built into the test programs' folder, as a
// planted library would lie beside a program, under a name no system library has.
extern "C" __declspec(dllexport) int PlantedLibraryMark() { return 42; }
