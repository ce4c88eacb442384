#include "ui/theme/DriveDial.h"

DriveDial::DriveDial (PhosphorTheme& themeToUse, juce::RangedAudioParameter& driveParameter)
    : theme (themeToUse), parameter (driveParameter)
{
    theme.addListener (this);
}

DriveDial::~DriveDial()
{
    theme.removeListener (this);
}

void DriveDial::setPeakDb (float db)
{
    if (metersStale)
        db = -140.0f;
    if (std::abs (db - peakDb) < 0.02f)
        return;
    peakDb = db;
    repaint();
}

void DriveDial::setClipDepth (float db)
{
    if (metersStale)
        db = 0.0f;
    if (std::abs (db - clipDepth) < 0.01f)
        return;
    clipDepth = db;
    repaint();
}

void DriveDial::setMetersStale (bool stale)
{
    metersStale = stale;
}
