/*
 * Holds a scheme and a reduced-motion flag in memory. Each setter stores the new value before it
 * emits, so a handler that reads it back sees the new state.
 */
#pragma once

#include "ColorSchemeSource.h"

// A colour scheme the caller sets: in-memory runs and tests.
class SettableColorSchemeSource : public ColorSchemeSource
{
    Q_OBJECT

public:
    explicit SettableColorSchemeSource(Scheme scheme = Scheme::noPreference, QObject *parent = nullptr)
        : ColorSchemeSource(parent), m_scheme(scheme)
    {
    }

    Scheme scheme() const override { return m_scheme; }
    bool reducesMotion() const override { return m_reducesMotion; }
    // Notifies only on a real change.
    void setScheme(Scheme scheme)
    {
        if (scheme == m_scheme)
            return;
        m_scheme = scheme;
        // Carries no value, unlike `reducesMotionChanged`, so a handler has to ask `scheme()`.
        emit schemeChanged();
    }

    void setReducesMotion(bool reduces)
    {
        if (reduces == m_reducesMotion)
            return;
        m_reducesMotion = reduces;
        emit reducesMotionChanged(reduces);
    }

private:
    Scheme m_scheme;
    bool m_reducesMotion = false;
};
