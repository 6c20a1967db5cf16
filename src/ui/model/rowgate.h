#pragma once

// What an area that opens a dialog or an editor on the rows asks of the
// conversion: no further row may start while the user may still change
// it. The next row starts, with what was stored, once every hold has been
// released.
class RowGate {
public:
    virtual ~RowGate() = default;
    virtual void holdNextRow() = 0;
    virtual void releaseNextRow() = 0;

    // Holds the next row for as long as it lives.
    class Hold {
    public:
        explicit Hold(RowGate &gate) : m_gate(gate) { m_gate.holdNextRow(); }
        ~Hold() { m_gate.releaseNextRow(); }
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;

    private:
        RowGate &m_gate;
    };
};
