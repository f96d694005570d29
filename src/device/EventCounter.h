#pragma once

// Library events come in bursts (several per plug or unplug); one in five is acted on.
// The counter runs 0, 1, 2, 3, 4, 0, ... with one step per event.
class EventCounter
{
public:
    // True when this event found the counter at 0.
    bool step()
    {
        const bool acted = m_value == 0;
        m_value = (m_value + 1) % 5;
        return acted;
    }

private:
    int m_value = 0;
};
