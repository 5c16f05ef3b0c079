#pragma once

// On the live device the application in front draws in its own process, and
// SpringBoard shows its pictures. After a touch or a request the application
// is asked for a picture at once; while what it shows moves (a row's
// highlight fading, a screen sliding in) it is asked again at each frame
// interval until the movement is over, so a person sees the slide rather
// than its end. The scenario runner asks for pictures itself (snapshot) and
// never calls this.
//
// Main thread only.

namespace sim {

void followApplicationFrames();

// Pictures per second at most while the application animates.
inline constexpr double applicationFramesPerSecond = 30;

}
