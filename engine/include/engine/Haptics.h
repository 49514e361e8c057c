#pragma once
// A short buzz of the device, where it has one: in the browser build through the page's vibration
// interface (phones; desktop browsers ignore it); natively nothing moves. Every request is also
// counted, so tests can see that the game asked.

namespace Engine {

/// The device's vibration motor.
class Haptics {
public:
    /// Asks for a buzz of `milliseconds` (1 to 1000; others are clamped). Never fails.
    static void Vibrate(int milliseconds);
    /// How many buzzes were asked for since the start (or the last Reset), and the last one's length.
    static int RequestCount();
    static int LastMilliseconds();
    /// Forgets the requests counted so far (tests).
    static void Reset();
};

}  // namespace Engine
