#pragma once
// The code a tap runs, laid out side by side by the release link (cmake/tap_code_order.txt
// lists it between two marks, qb_tap_code_begin and qb_tap_code_end). A press fetches it in one
// sweep: after a drawn frame or a level's layout it is far from the core, and fetched line by
// line as the tap runs into it, it cost the tap more than its work.

namespace qb {

/// Asks for the tap's code ahead of the tap; does nothing when the build did not lay it out
/// together.
void PrefetchTapCode();
/// How many bytes of code lie between the marks: a few (or 0) when the build did not lay the
/// tap's code out between them.
unsigned long TapCodeBytes();

}  // namespace qb
