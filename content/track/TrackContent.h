// TrackContent: registers every template the pools and the track builder load — road pieces, bridges,
// corners, slopes, the coin, the start and finish pieces, walls, pass effects and paragraph sections.
#pragma once

namespace content {

class TrackContent {
public:
    TrackContent() = delete;
    static void Register();
};

}  // namespace content
