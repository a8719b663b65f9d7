// The series drawers of the plot drawing entry: cursors, stack tables,
// clustered and stacked bars, lines, stacked lines and areas, stack totals.
#pragma once

// Fills the plot entry's empty drawer slots with the series drawing.
void chInstallSeriesDrawers(void);
