// Nothing of its own: the source the test programs' precompiled header is made with
// (tests/CMakeLists.txt).
