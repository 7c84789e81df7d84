#pragma once
// Table rows as tall as their font needs (the style's default rows are far taller), kept so
// when the view's font changes.
class QTableView;

namespace forms {

// The row height for the view's current font.
int rowHeightForFont(const QTableView& view);
// Sizes the rows from the font now and after every font change of the view.
void sizeRowsToFont(QTableView& view);

} // namespace forms
