/*
 * Reads a script of timed commands into a queue of events ordered by time. The loader passes the
 * file's whole text to the parser, which handles it line by line: a time, a command, then its
 * arguments. Events gather in a local list and replace the caller's queue only once all lines have
 * parsed, so an error leaves that queue as it was and returns a message with the line's number.
 */
#include "backends/headless/script.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "backends/key_names.h"
#include "core/message_box.h"

namespace platform {
namespace {

// Decimal, or hexadecimal after "0x"; a leading zero does not mean octal.
bool Number(const std::string& text, long long& value) {
    if (text.empty()) return false;
    size_t digits = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    // The prefix is looked for after the sign, so "-0x10" is -16 while "010" is 10.
    bool hex = text.size() > digits + 1 && text[digits] == '0' &&
               (text[digits + 1] == 'x' || text[digits + 1] == 'X');
    char* end = nullptr;
    errno = 0;
    value = std::strtoll(text.c_str(), &end, hex ? 16 : 10);
    // The whole word must be used up, so "12a" fails; errno was cleared above so that only this
    // conversion's overflow is seen.
    return errno == 0 && end && *end == '\0';
}

}  // namespace

bool ParseScript(const std::string& text, std::deque<ScriptEvent>& events, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    std::vector<ScriptEvent> parsed;
    while (std::getline(lines, line)) {
        ++lineNumber;
        {
            // "#" starts a comment, except in the characters of a text command.
            std::istringstream probe(line);
            std::string timeWord, command;
            probe >> timeWord >> command;
            // With no "#" in the line, find gives npos and substr keeps all of it.
            if (command != "text") line = line.substr(0, line.find('#'));
        }
        std::istringstream words(line);
        std::string timeWord, command;
        // Blank lines are skipped but still counted, which keeps the numbers in error messages
        // true to the script.
        if (!(words >> timeWord)) continue;
        auto fail = [&](const std::string& why) {
            error = "script line " + std::to_string(lineNumber) + ": " + why;
            return false;
        };
        long long time = 0;
        // The upper bound keeps the cast to 32 bits below from wrapping.
        if (!Number(timeWord, time) || time < 0 || time > 0xFFFFFFFFLL)
            return fail("bad time '" + timeWord + "'");
        if (!(words >> command)) return fail("missing command");
        ScriptEvent event;
        event.time = static_cast<uint32_t>(time);
        std::vector<std::string> args;
        std::string word;
        if (command == "text") {
            // Takes the rest of the line, spaces included. Only the one separating space is
            // dropped, so two spaces before a word leave one in the text.
            std::getline(words, word);
            if (!word.empty() && word[0] == ' ') word.erase(0, 1);
            event.kind = ScriptEvent::Kind::Text;
            event.text = word;
            parsed.push_back(event);
            continue;
        }
        while (words >> word) args.push_back(word);
        long long a = 0, b = 0, c = 0;
        // Three arguments give both key codes as numbers; the two-argument form below takes a key
        // name and derives the second code from the first.
        if (command == "key" && args.size() == 3 && Number(args[0], a) && Number(args[1], b)) {
            event.kind = ScriptEvent::Kind::Key;
            event.code = static_cast<int>(a);
            event.code2 = static_cast<int>(b);
            event.down = args[2] == "down";
            if (args[2] != "down" && args[2] != "up") return fail("key wants down or up");
        } else if ((command == "key" && args.size() == 2) || (command == "tap" && args.size() == 1)) {
            int dik = DikFromName(args[0].c_str());
            if (dik <= 0) return fail("unknown key '" + args[0] + "'");
            event.kind = ScriptEvent::Kind::Key;
            event.code = dik;
            event.code2 = VkFromDik(dik);
            if (command == "tap") {
                // A tap becomes two events: the press is stored here, then the same object is
                // changed into the release and stored at the end of the loop. A tap at 100 presses
                // at 100 and releases at 150.
                event.down = true;
                parsed.push_back(event);
                event.time += 50;
                event.down = false;
            } else {
                if (args[1] != "down" && args[1] != "up") return fail("key wants down or up");
                event.down = args[1] == "down";
            }
        } else if (command == "mouse" && args.size() == 3 && args[0] == "move" && Number(args[1], a) &&
                   Number(args[2], b)) {
            event.kind = ScriptEvent::Kind::MouseMove;
            event.x = static_cast<int>(a);
            event.y = static_cast<int>(b);
        } else if (command == "mouse" && args.size() == 2 && (args[0] == "down" || args[0] == "up") &&
                   Number(args[1], a)) {
            event.kind = ScriptEvent::Kind::MouseButton;
            event.code = static_cast<int>(a);
            event.down = args[0] == "down";
        } else if ((command == "activate" || command == "deactivate") && args.empty()) {
            event.kind = ScriptEvent::Kind::Activate;
            event.down = command == "activate";
        } else if (command == "close" && args.empty()) {
            event.kind = ScriptEvent::Kind::Close;
        } else if (command == "post" && args.size() == 3 && Number(args[0], a) && Number(args[1], b) &&
                   Number(args[2], c)) {
            event.kind = ScriptEvent::Kind::Post;
            event.message = static_cast<UINT>(a);
            event.wParam = static_cast<WPARAM>(b);
            event.lParam = static_cast<LPARAM>(c);
        } else if (command == "quit" && args.size() <= 1 && (args.empty() || Number(args[0], a))) {
            event.kind = ScriptEvent::Kind::Quit;
            event.code = static_cast<int>(a);
        } else if (command == "capture" && args.size() == 1) {
            event.kind = ScriptEvent::Kind::Capture;
            event.text = args[0];
        } else if (command == "exit" && args.size() == 1 && Number(args[0], a)) {
            event.kind = ScriptEvent::Kind::Exit;
            event.code = static_cast<int>(a);
        } else if (command == "answer" && args.size() == 1 && ButtonFromName(args[0])) {
            event.kind = ScriptEvent::Kind::Answer;
            event.code = ButtonFromName(args[0]);
        } else {
            // A known command with the wrong number of arguments or an unreadable number mostly
            // ends up here too, since its branch's condition fails.
            return fail("cannot read '" + line + "'");
        }
        parsed.push_back(event);
    }
    // The backend delivers from the front and stops at the first event still to come, so order
    // matters. Lines may be out of order, and a tap's release at 150 must follow another line's
    // event at 120. The stable sort keeps events of equal time in script order.
    std::stable_sort(parsed.begin(), parsed.end(),
                     [](const ScriptEvent& x, const ScriptEvent& y) { return x.time < y.time; });
    events.assign(parsed.begin(), parsed.end());
    return true;
}

bool LoadScript(const std::string& path, std::deque<ScriptEvent>& events, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot open script '" + path + "'";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return ParseScript(text.str(), events, error);
}

}  // namespace platform
