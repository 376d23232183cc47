/*
 * Keeps the set of armed failure steps that other code queries to simulate failures. The set is
 * filled from TIDEWAKE_FAIL on first use and changed later by arming and disarming. A step is
 * stored as plain text, either a name or "name=value", and one mutex guards every access.
 */
#include "platform/testing.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <sstream>

namespace platform::testing {
namespace {

struct Controls {
    std::mutex lock;
    std::set<std::string> armed;
    // Runs inside the first Get(), so it must not call anything that uses Get() itself. KnownStep
    // reads only the constant table.
    Controls() {
        if (const char* env = std::getenv("TIDEWAKE_FAIL")) {
            std::stringstream list(env);
            std::string step;
            while (std::getline(list, step, ',')) {
                // Empty entries, as in "a,,b", are skipped and not treated as unknown steps.
                if (step.empty()) continue;
                if (!KnownStep(step)) {
                    std::fprintf(stderr,
                                 "Tidewake: TIDEWAKE_FAIL names an unknown failure step '%s' (the steps are "
                                 "listed in platform/testing.h)\n",
                                 step.c_str());
                    std::exit(2);
                }
                armed.insert(step);
            }
        }
    }
};

Controls& Get() {
    static Controls controls;
    return controls;
}

}  // namespace

bool KnownStep(const std::string& step) {
    size_t equals = step.find('=');
    std::string name = step.substr(0, equals);
    bool withValue = equals != std::string::npos;
    // "name=" is refused, since a step that takes a value needs at least one character after the
    // sign.
    if (withValue && equals + 1 == step.size()) return false;
    for (const FailureStep& known : kFailureSteps) {
        if (name == known.name && withValue == known.takesValue) return true;
    }
    return false;
}

void Arm(const std::string& step) {
    std::lock_guard guard(Get().lock);
    Get().armed.insert(step);
}

void Disarm(const std::string& step) {
    std::lock_guard guard(Get().lock);
    Get().armed.erase(step);
}

void DisarmAll() {
    std::lock_guard guard(Get().lock);
    Get().armed.clear();
}

bool Armed(const std::string& step) {
    std::lock_guard guard(Get().lock);
    return Get().armed.count(step) != 0;
}

bool ArmedWithValue(const std::string& name, const std::string& value) {
    // Takes no lock of its own: Armed locks the mutex, which is not recursive.
    return Armed(name + "=" + value);
}

std::string ArmedValue(const std::string& name) {
    std::lock_guard guard(Get().lock);
    const std::string prefix = name + "=";
    // The set is sorted, so with several values armed for one name the lowest in text order is
    // returned.
    for (const std::string& step : Get().armed)
        if (step.compare(0, prefix.size(), prefix) == 0) return step.substr(prefix.size());
    return "";
}

}  // namespace platform::testing
