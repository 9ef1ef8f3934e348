// Stands in for the emulation library where a test needs one of another version: it says
// its version as the real one does, and has nothing else. The version can be changed while
// it is loaded (a test writes through the symbol), so that one process asks several.
#ifdef _WIN32
#define STANDIN_EXPORT __declspec(dllexport)
#else
#define STANDIN_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
STANDIN_EXPORT const char* projectVersion = "0.9.9";
}
