// Run-time pieces of the Windows build that keep the program small.
//
// The standard library's own versions of these pull in its whole family of
// exception classes, a second string implementation and a name demangler,
// which together would outweigh the program. They only fire on a
// programming error, or for a size no allocation could have; the process
// then ends at once. Memory running out is std::bad_alloc, thrown by
// operator new itself, and shown in the error box.
#include <cstdlib>

namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx

namespace std {
void __throw_bad_alloc() { std::abort(); }
void __throw_bad_array_new_length() { std::abort(); }
void __throw_bad_cast() { std::abort(); }
void __throw_bad_function_call() { std::abort(); }
void __throw_length_error(const char *) { std::abort(); }
void __throw_logic_error(const char *) { std::abort(); }
void __throw_out_of_range(const char *) { std::abort(); }
void __throw_out_of_range_fmt(const char *, ...) { std::abort(); }
void __throw_invalid_argument(const char *) { std::abort(); }
}  // namespace std

// Link-time optimisation gives functions that only clean up the C
// personality routine. The C++ one handles those frames the same way, so
// forwarding to it spares the exe a second personality and its tables.
#include <unwind.h>

extern "C" _Unwind_Reason_Code __gxx_personality_v0(int, _Unwind_Action, _Unwind_Exception_Class,
                                                    _Unwind_Exception *, _Unwind_Context *);

// Kept: the reference to it appears only after the optimiser has run.
extern "C" __attribute__((used)) _Unwind_Reason_Code __gcc_personality_v0(
    int Version, _Unwind_Action Actions, _Unwind_Exception_Class Class,
    _Unwind_Exception *Exception, _Unwind_Context *Context) {
  return __gxx_personality_v0(Version, Actions, Class, Exception, Context);
}
