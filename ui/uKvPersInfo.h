#pragma once
// Runs the firm details dialog over the settings section FIRM.

class TKvPersInfo {
public:
    // Fills the dialog from FIRM/NAME, FIRM_ADDRESS, BOSS_NAME and BOSS_POST; on OK writes
    // them back as typed (each write saves the settings file). Cancel writes nothing.
    void Edit();
};
