// Runs the cases (those whose "Area.Name" holds one of the arguments, or
// all), one line each, then a summary; or, given `--role NAME`, that role.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "backend.h"
#include "conformance.h"

namespace conformance {
namespace {

struct Case {
  std::string name;
  Backend backend;
  const char *doc;
  CaseBody body;
};

std::vector<Case> &Cases() {
  static std::vector<Case> cases;
  return cases;
}

struct Role {
  std::string name;
  RoleBody body;
};

std::vector<Role> &Roles() {
  static std::vector<Role> roles;
  return roles;
}

// The case running now.
bool g_failed = false;
std::string g_skipped;
std::vector<std::string> g_notes;

bool Matches(const std::string &name, int argc, char **argv, int first) {
  if (first >= argc) return true;
  for (int i = first; i < argc; ++i) {
    if (name.find(argv[i]) != std::string::npos) return true;
  }
  return false;
}

bool RunsHere(Backend backend) {
  return backend == Backend::kBoth || (backend == Backend::kWineOnly) == kUnderWine;
}

int RunRole(int argc, char **argv) {
  for (const Role &role : Roles()) {
    if (role.name == argv[2]) return role.body(argc - 3, argv + 3);
  }
  std::fprintf(stderr, "no role %s\n", argv[2]);
  return 2;
}

}  // namespace

Registrar::Registrar(const char *area, const char *name, Backend backend, const char *doc,
                     CaseBody body) {
  Cases().push_back(Case{std::string(area) + "." + name, backend, doc, body});
}

RoleRegistrar::RoleRegistrar(const char *name, RoleBody body) {
  Roles().push_back(Role{name, body});
}

void Failed(const char *file, int line, const std::string &what) {
  g_failed = true;
  const char *base = std::strrchr(file, '/');
  g_notes.push_back(std::string(base != nullptr ? base + 1 : file) + ":" + std::to_string(line) +
                    ": " + what);
}

void Skipped(const std::string &reason) { g_skipped = reason; }

bool CaseFailed() { return g_failed; }

}  // namespace conformance

int main(int argc, char **argv) {
  using namespace conformance;
  if (argc >= 3 && std::strcmp(argv[1], "--role") == 0) return RunRole(argc, argv);
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  int passed = 0, failed = 0, skipped = 0;
  // By name: registration follows the link order, which differs.
  std::vector<Case> cases = Cases();
  std::sort(cases.begin(), cases.end(),
            [](const Case &a, const Case &b) { return a.name < b.name; });
  for (const Case &c : cases) {
    if (!Matches(c.name, argc, argv, 1)) continue;
    if (!RunsHere(c.backend)) {
      ++skipped;
      std::printf("SKIP %s: %s\n", c.name.c_str(),
                  c.backend == Backend::kSimOnly ? "a Windows rule, not Wine's" : "Wine's twin");
      continue;
    }
    g_failed = false;
    g_skipped.clear();
    g_notes.clear();
    StartCase(c.name);
    c.body();
    EndCase();
    if (g_failed) {
      ++failed;
      std::printf("FAIL %s\n", c.name.c_str());
      for (const std::string &note : g_notes) std::printf("  %s\n", note.c_str());
    } else if (!g_skipped.empty()) {
      ++skipped;
      std::printf("SKIP %s: %s\n", c.name.c_str(), g_skipped.c_str());
    } else {
      ++passed;
      if (c.doc != nullptr) {
        std::printf("PASS %s (Windows rule: %s)\n", c.name.c_str(), c.doc);
      } else {
        std::printf("PASS %s\n", c.name.c_str());
      }
    }
  }
  std::printf("%d passed, %d failed, %d skipped (%s)\n", passed, failed, skipped,
              kUnderWine ? "Wine" : "simulated desktop");
  if (passed + failed == 0) {
    std::printf("no case ran\n");
    return 1;
  }
  return failed == 0 ? 0 : 1;
}
