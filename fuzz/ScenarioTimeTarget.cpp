// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// The runner's time arithmetic: any start, step time and clock reading,
// and any text as a time. UndefinedBehaviorSanitizer watches for overflow.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "ScenarioTime.h"

namespace {

// Takes the next eight bytes of the input as one number, in the machine's own byte order, and
// moves data and size past them. Short input is not refused: the bytes it lacks stay zero. Ten
// bytes give start eight and at two, and leave now 0 and the text empty.
std::int64_t take(const std::uint8_t *&data, std::size_t &size)
{
    std::int64_t value = 0;
    const std::size_t n = size < sizeof value ? size : sizeof value;
    // An input that has run out may come with a null pointer, which memcpy must not get even for
    // no bytes.
    if (n)
        std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::int64_t start = take(data, size);
    const std::int64_t at = take(data, size);
    const std::int64_t now = take(data, size);
    const std::string_view text(reinterpret_cast<const char *>(data), size);

    std::int64_t ms = -1;
    switch (ScenarioTime::parse(text, &ms)) {
    case ScenarioTime::Parse::Ok: {
        FUZZ_CHECK(ms >= 0 && ms <= ScenarioTime::limitMs);
        // The value is the digits' own, leading zeros aside.
        const std::size_t first = text.find_first_not_of('0');
        // "007" must parse to 7, so it is compared as "7"; "000" has no other digit to start from
        // and is compared as "0".
        const std::string digits = first == std::string_view::npos ? "0" : std::string(text.substr(first));
        FUZZ_CHECK(std::to_string(ms) == digits);
        break;
    }
    case ScenarioTime::Parse::TooLate:
        // Digits alone, so the text was refused for its size and not for its form.
        FUZZ_CHECK(text.find_first_not_of("0123456789") == std::string_view::npos);
        break;
    case ScenarioTime::Parse::NotANumber:
        FUZZ_CHECK(text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos);
        break;
    }

    std::int64_t sum = -1;
    // On refusal the range tests come first, so start + at is added only when both lie between 0
    // and limitMs and the check itself cannot overflow.
    if (ScenarioTime::after(start, at, &sum))
        FUZZ_CHECK(start >= 0 && at >= 0 && sum == start + at && sum <= ScenarioTime::limitMs);
    else
        FUZZ_CHECK(start < 0 || at < 0 || start > ScenarioTime::limitMs || at > ScenarioTime::limitMs
                   || start + at > ScenarioTime::limitMs);

    const std::int64_t due = ScenarioTime::due(start, at, now);
    FUZZ_CHECK(due >= now);
    const int interval = ScenarioTime::timerInterval(due, now);
    FUZZ_CHECK(interval >= 0);
    FUZZ_CHECK((interval == 0) == (due <= now));
    // Times a scenario can name give the exact interval.
    if (start >= 0 && start <= ScenarioTime::limitMs && at >= 0 && at <= ScenarioTime::limitMs
        && now >= 0 && now <= ScenarioTime::limitMs)
        FUZZ_CHECK(interval == (start + at > now ? int(start + at - now) : 0));
    // Here start stands in as a due time, unchecked, so the distance to now can be far beyond what
    // an int holds.
    const int any = ScenarioTime::timerInterval(start, now);
    FUZZ_CHECK(any >= 0 && any <= std::numeric_limits<int>::max());
    return 0;
}
