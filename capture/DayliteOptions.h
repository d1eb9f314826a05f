#pragma once

namespace carvello::capture {

// The tab of the contact panel's DayLite options that a segment of its selector shows: the
// segments read Contact, Organization, Note, Extra Fields; the tabs stand in the order Contact,
// Note, Extra Fields, Organization.
constexpr int dayliteTabIndexForSegment(int segment)
{
    switch (segment) {
    case 0: return 0;
    case 1: return 3;
    case 2: return 1;
    default: return 2;
    }
}

} // namespace carvello::capture
