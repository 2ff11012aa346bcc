#pragma once
// The lines drawn around a page (\pgbrdrt, \pgbrdrl, \pgbrdrb, \pgbrdrr).
#include <QPainter>

#include "render/PageGeometry.h"
#include "render/Units.h"
#include "rtf/Document.h"

namespace vellumor::render {

// How far a page border's line lies from what it is measured from (Word writes points).
int pageBorderSpacingTwips(const rtf::BorderLine& line);

// Draws the section's page borders on a sheet of `geometry`, measured from the page's edge or,
// with \pgbrdropt32, from the text; firstOfSection picks them for \pgbrdropt1 and 2.
void paintPageBorders(QPainter& painter, const rtf::PageSetup& page, const PageGeometry& geometry,
                      bool firstOfSection, const Units& units);

}  // namespace vellumor::render
