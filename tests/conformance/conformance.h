// The conformance suite: cases that hold the simulated desktop to a real
// window system. One source runs natively against the simulation and, built
// with mingw, under Wine; a case observes only what a program can.
//
//   CONFORMANCE_CASE(Area, Name) { ... }   both backends
//   WINDOWS_RULE(Area, Name, "doc") { ... } the simulation only: Windows is
//                                          documented to differ from Wine
//   WINE_TWIN(Area, Name) { ... }          Wine only: what Wine does instead
//   CONFORMANCE_ROLE(name)                 int(int argc, char **argv), run by
//                                          `conformance.exe --role name ...`
//
// Every case starts from a fresh world: natively a reset desktop; under
// Wine the peers of the last case ended, its windows and classes gone and
// its scratch folder emptied.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "winsys.h"

namespace conformance {

enum class Backend { kBoth, kSimOnly, kWineOnly };

using CaseBody = void (*)();
using RoleBody = int (*)(int argc, char **argv);

struct Registrar {
  Registrar(const char *area, const char *name, Backend backend, const char *doc, CaseBody body);
};
struct RoleRegistrar {
  RoleRegistrar(const char *name, RoleBody body);
};

// Which backend this build is.
constexpr bool kUnderWine =
#ifdef _WIN32
    true;
#else
    false;
#endif

// A time no wait reaches.
constexpr int kForever = -1;

// What a check saw, shown when it fails.
inline std::string Show(const std::string &s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      static const char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out + "\"";
}
inline std::string Show(const char *s) { return s != nullptr ? Show(std::string(s)) : "null"; }
inline std::string Show(char *s) { return Show(static_cast<const char *>(s)); }
inline std::string Show(bool b) { return b ? "true" : "false"; }
template <class T>
std::string Show(const T &v) {
  std::ostringstream out;
  if constexpr (std::is_pointer_v<T>) {
    out << "0x" << std::hex << reinterpret_cast<std::uintptr_t>(v);
  } else if constexpr (std::is_enum_v<T>) {
    out << static_cast<long long>(v);
  } else if constexpr (std::is_integral_v<T> && sizeof(T) == 1) {
    out << static_cast<int>(v);
  } else {
    out << v;
    if constexpr (std::is_integral_v<T>) {
      if (v < 0 || v > 9) out << " (0x" << std::hex << static_cast<unsigned long long>(v) << ")";
    }
  }
  return out.str();
}

// A failed check: the case fails and goes on.
void Failed(const char *file, int line, const std::string &what);
// The case cannot run here; the reason is printed.
void Skipped(const std::string &reason);
bool CaseFailed();

template <class A, class B>
bool CheckEq(const A &a, const B &b, const char *as, const char *bs, const char *file, int line) {
  if (a == b) return true;
  Failed(file, line,
         std::string("CHECK_EQ(") + as + ", " + bs + "): " + Show(a) + " != " + Show(b));
  return false;
}

// A path in the case's own scratch folder, which exists and is empty as
// the case starts.
std::string ScratchPath(const std::string &name);

// A window class of the case's own, gone with the case under Wine.
void RegisterCaseClass(const char *name, WNDPROC proc);
// A top-level window of that class, hidden unless `style` says otherwise.
HWND MakeWindow(const char *className, const char *caption, DWORD style = 0, HWND parent = nullptr);

#ifdef _WIN32
// ---- Roles: the suite's exe again, in another process ----------------------

struct RoleProcess {
  HANDLE process = nullptr;
  DWORD id = 0;
  DWORD thread = 0;
};
// Starts `conformance.exe --role name args...` and waits until the role has
// called RoleReady (false when it ended or took 10 s). Each role started is
// ended after the case. With `shortcutKey`, it is started as the shell
// starts a shortcut's program (STARTF_USEHOTKEY).
bool StartRole(const std::string &name, const std::vector<std::string> &args, RoleProcess &out,
               WORD shortcutKey = 0);
// The role's exit code, or STILL_ACTIVE when it is still running after `ms`.
DWORD WaitRole(const RoleProcess &role, DWORD ms);
// Terminates the role and waits until it has gone.
void EndRole(RoleProcess &role);
// In a role: it is set up; its starter goes on.
void RoleReady();
#endif

}  // namespace conformance

#define CONFORMANCE_JOIN_(a, b) a##b
#define CONFORMANCE_DEFINE_(area, name, backend, doc)                                  \
  static void CONFORMANCE_JOIN_(Case_##area##_, name)();                               \
  static const ::conformance::Registrar CONFORMANCE_JOIN_(kRegistrar_##area##_, name)( \
      #area, #name, backend, doc, &CONFORMANCE_JOIN_(Case_##area##_, name));           \
  static void CONFORMANCE_JOIN_(Case_##area##_, name)()

#define CONFORMANCE_CASE(area, name) \
  CONFORMANCE_DEFINE_(area, name, ::conformance::Backend::kBoth, nullptr)
#define WINDOWS_RULE(area, name, doc) \
  CONFORMANCE_DEFINE_(area, name, ::conformance::Backend::kSimOnly, doc)
#define WINE_TWIN(area, name) \
  CONFORMANCE_DEFINE_(area, name##_WineTwin, ::conformance::Backend::kWineOnly, nullptr)

#define CONFORMANCE_ROLE(name)                                                          \
  static int Role_##name(int argc, char **argv);                                        \
  static const ::conformance::RoleRegistrar kRoleRegistrar_##name(#name, &Role_##name); \
  static int Role_##name([[maybe_unused]] int argc, [[maybe_unused]] char **argv)

#define CHECK(cond) \
  ((cond) ? true : (::conformance::Failed(__FILE__, __LINE__, "CHECK(" #cond ")"), false))
#define CHECK_EQ(a, b) ::conformance::CheckEq((a), (b), #a, #b, __FILE__, __LINE__)
// A check the rest of the case depends on: the case ends when it fails.
#define REQUIRE(cond)         \
  do {                        \
    if (!CHECK(cond)) return; \
  } while (0)
#define REQUIRE_EQ(a, b)         \
  do {                           \
    if (!CHECK_EQ(a, b)) return; \
  } while (0)
#define SKIP(reason)                \
  do {                              \
    ::conformance::Skipped(reason); \
    return;                         \
  } while (0)
