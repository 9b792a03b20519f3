// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "TimelineSource.h"

#include <array>

// Names each event source, as a C string or as a QString. The switch holds the only table, and
// timelineSourceName() fills its own from it, so the two forms can't differ. A value without a
// case of its own reads "note".
const char *timelineSourceLabel(TimelineSource source)
{
    switch (source) {
    case TimelineSource::Host:
        return "host";
    case TimelineSource::Scenario:
        return "scenario";
    case TimelineSource::Panel:
        return "panel";
    case TimelineSource::Qml:
        return "qml";
    case TimelineSource::QmlConsole:
        return "qml console";
    case TimelineSource::QmlError:
        return "qml error";
    case TimelineSource::QmlWarning:
        return "qml warning";
    case TimelineSource::AppCommon:
        return "app-common";
    case TimelineSource::ProcessControl:
        return "process control";
    case TimelineSource::PlatformLog:
        return "platform log";
    case TimelineSource::QtDebug:
        return "qt debug";
    case TimelineSource::QtWarning:
        return "qt warning";
    case TimelineSource::Note:
        break;
    }
    return "note";
}

QString timelineSourceName(TimelineSource source)
{
    // Built on the first call, which C++ makes safe across threads; later calls copy a shared
    // QString.
    static const auto names = [] {
        // Sized by Note, which must therefore stay the highest enumerator.
        std::array<QString, size_t(TimelineSource::Note) + 1> names;
        for (size_t i = 0; i < names.size(); ++i)
            names[i] = QLatin1String(timelineSourceLabel(TimelineSource(i)));
        return names;
    }();
    return names[size_t(source)];
}
