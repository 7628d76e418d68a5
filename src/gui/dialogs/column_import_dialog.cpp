/*
 * Turns the bytes of a points file into a live preview and a set of import options. The widgets
 * are built once, and each change of an option ends in update_preview, which reads the decoded
 * text again, names the unnamed rows, refills the table and decides whether OK can be pressed. The
 * role boxes together with the column count hold the column order; the preset box only fills them
 * or reflects them. Setting a widget from code emits the same signals as a user's change, so
 * updating_ is raised around such changes to keep the handlers quiet.
 */
#include "gui/dialogs/column_import_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/editor/editor_support.h"
#include "gui/dialogs/dialog_support.h"
#include "model/io/number_format.h"

using korvel::ColumnImportOptions;
using korvel::ColumnRole;
using korvel::FieldSeparator;
using korvel::ImportEncoding;
using korvel::RowProblem;

namespace {

// The order of the entries in every role box. The first one, Name, is also what show_roles falls
// back to for a letter it can't find.
constexpr ColumnRole kRoles[] = {ColumnRole::Name,   ColumnRole::North,       ColumnRole::East,
                                 ColumnRole::Height, ColumnRole::Description, ColumnRole::Skip};

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// `existing` is kept by reference, so the caller's list must outlive the dialog. build() has to
// come before set_options(), which writes into the widgets and runs the first reading, so the
// preview is filled before the dialog is shown.
ColumnImportDialog::ColumnImportDialog(QWidget* parent, korvel::Language language, bool dark, std::string file_bytes,
                                       const QString& file_name, const korvel::PointList& existing,
                                       const ColumnImportOptions& options)
    : QDialog(parent), language_(language), dark_(dark), bytes_(std::move(file_bytes)), existing_(existing) {
    setWindowTitle(tr3("Импорт с выбором столбцов", "Import with column order", "按列順序導入") + " — " + file_name);
    setModal(true);
    build();
    setStyleSheet(korvel::dialogs::dialog_style_sheet(dark_, true));
    set_options(options);
}

QString ColumnImportDialog::tr3(const char* ru, const char* en, const char* zh) const {
    return in_language(language_, korvel::Text3{ru, en, zh});
}

QString ColumnImportDialog::text_of(const korvel::Tr3& t) const { return in_language(language_, t); }

// Creates and fills the widgets, and connects each one only after it is filled: adding the first
// item to a combo box or narrowing a spin box's range can already emit a change, and a handler run
// at that point would use boxes that don't exist yet.
void ColumnImportDialog::build() {
    resize(960, 640);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout();
    auto label = [&](const QString& text) { return new QLabel(text, this); };

    // The column order: a preset, or a role chosen for every column.
    preset_combo = new QComboBox(this);
    // The preset's text is stored as the item's data too, so show_roles can find a preset by the
    // column string itself.
    for (const char* p : korvel::kColumnPresets) preset_combo->addItem(QString::fromLatin1(p), QString::fromLatin1(p));
    // "Custom order" must stay the last item and carry empty data: show_roles picks it by
    // position, on_preset_chosen knows it by the empty string.
    preset_combo->addItem(tr3("Свой порядок", "Custom order", "自訂順序"), QString());
    column_count = new QSpinBox(this);
    column_count->setRange(1, kMaxColumns);
    grid->addWidget(label(tr3("Порядок столбцов:", "Column order:", "列順序：")), 0, 0);
    grid->addWidget(preset_combo, 0, 1);
    grid->addWidget(label(tr3("Столбцов:", "Columns:", "列數：")), 0, 2);
    grid->addWidget(column_count, 0, 3);

    auto* roles_row = new QHBoxLayout();
    // All kMaxColumns boxes are made now; show_roles later hides those beyond the current count,
    // so role_combos can be indexed by any column up to that limit.
    for (int c = 0; c < kMaxColumns; ++c) {
        auto* combo = new QComboBox(this);
        for (ColumnRole r : kRoles) {
            // The role's enum value is itself the character used in the column string, so joining
            // the data of the boxes gives that string.
            const QString letter = QString(QChar(static_cast<char>(r)));
            combo->addItem(letter + " " + text_of(korvel::column_role_name(r)), letter);
        }
        combo->setToolTip(tr3("Столбец %1", "Column %1", "第 %1 列").arg(c + 1));
        roles_row->addWidget(combo);
        role_combos.push_back(combo);
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &ColumnImportDialog::on_roles_changed);
    }
    roles_row->addStretch(1);
    grid->addLayout(roles_row, 1, 0, 1, 8);

    separator_combo = new QComboBox(this);
    separator_combo->addItem(tr3("авто", "auto", "自動"), static_cast<int>(FieldSeparator::Auto));
    separator_combo->addItem(tr3("запятая", "comma", "逗號"), static_cast<int>(FieldSeparator::Comma));
    separator_combo->addItem(tr3("точка с запятой", "semicolon", "分號"), static_cast<int>(FieldSeparator::Semicolon));
    separator_combo->addItem(tr3("табуляция", "tab", "製表符"), static_cast<int>(FieldSeparator::Tab));
    separator_combo->addItem(tr3("пробелы", "blanks", "空白"), static_cast<int>(FieldSeparator::Blanks));
    decimal_combo = new QComboBox(this);
    // The position of each item equals its data, 0 and 1. set_options selects by position while
    // options() reads the data, so the two must stay in step.
    decimal_combo->addItem(tr3("точка", "point", "小數點"), 0);
    decimal_combo->addItem(tr3("запятая", "comma", "逗號"), 1);
    skip_input = new QSpinBox(this);
    skip_input->setRange(0, korvel::kMaxSkipLines);
    encoding_combo = new QComboBox(this);
    encoding_combo->addItem(tr3("авто", "auto", "自動"), static_cast<int>(ImportEncoding::Auto));
    encoding_combo->addItem(QStringLiteral("UTF-8"), static_cast<int>(ImportEncoding::Utf8));
    encoding_combo->addItem(QStringLiteral("CP1251"), static_cast<int>(ImportEncoding::Windows1251));
    grid->addWidget(label(tr3("Разделитель:", "Separator:", "分隔符：")), 2, 0);
    grid->addWidget(separator_combo, 2, 1);
    grid->addWidget(label(tr3("Десятичный знак:", "Decimal separator:", "小數分隔符：")), 2, 2);
    grid->addWidget(decimal_combo, 2, 3);
    grid->addWidget(label(tr3("Строк заголовка:", "Header lines:", "標題行數：")), 2, 4);
    grid->addWidget(skip_input, 2, 5);
    grid->addWidget(label(tr3("Кодировка:", "Encoding:", "編碼：")), 2, 6);
    grid->addWidget(encoding_combo, 2, 7);
    // The empty ninth grid column takes the spare width, which keeps the fields together at the
    // left.
    grid->setColumnStretch(8, 1);
    layout->addLayout(grid);

    detected_label = new QLabel(this);
    layout->addWidget(detected_label);

    preview_table = new QTableWidget(0, 7, this);
    // The seven headings follow the order of PreviewColumn, by which fill_table places its cells.
    preview_table->setHorizontalHeaderLabels(
        {tr3("Строка", "Line", "行"), tr3("Имя", "Name", "點名"), tr3("Север (N)", "North (N)", "北 (N)"),
         tr3("Восток (E)", "East (E)", "東 (E)"), tr3("Высота (Z)", "Height (Z)", "高程 (Z)"),
         tr3("Описание (D)", "Description (D)", "描述 (D)"), tr3("Состояние", "Status", "狀態")});
    preview_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    preview_table->setSelectionMode(QAbstractItemView::NoSelection);
    preview_table->verticalHeader()->setVisible(false);
    preview_table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(preview_table, 1);

    counts_label = new QLabel(this);
    counts_label->setWordWrap(true);
    layout->addWidget(counts_label);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    ok_button = new QPushButton(tr3("OK", "OK", "確定"), this);
    cancel_button = new QPushButton(tr3("Отмена", "Cancel", "取消"), this);
    ok_button->setDefault(true);
    buttons->addWidget(ok_button);
    buttons->addWidget(cancel_button);
    layout->addLayout(buttons);
    connect(ok_button, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);

    // The remaining signals are connected last, when the widgets that their handlers read all
    // exist.
    connect(preset_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ColumnImportDialog::on_preset_chosen);
    connect(column_count, QOverload<int>::of(&QSpinBox::valueChanged), this, &ColumnImportDialog::on_roles_changed);
    for (QComboBox* c : {separator_combo, decimal_combo, encoding_combo})
        connect(c, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &ColumnImportDialog::update_preview);
    connect(skip_input, QOverload<int>::of(&QSpinBox::valueChanged), this, &ColumnImportDialog::update_preview);
}

// Reads the options back from the widgets, so the result is what is shown, including any value
// that a widget limited or replaced in set_options.
ColumnImportOptions ColumnImportDialog::options() const {
    ColumnImportOptions o;
    o.columns = roles_text();
    o.separator = static_cast<FieldSeparator>(separator_combo->currentData().toInt());
    o.decimal_comma = decimal_combo->currentData().toInt() == 1;
    o.skip_lines = skip_input->value();
    o.encoding = static_cast<ImportEncoding>(encoding_combo->currentData().toInt());
    return o;
}

// Raises updating_ while the widgets are set one by one, so that the file is read once at the end
// and not for every widget on the way.
void ColumnImportDialog::set_options(const ColumnImportOptions& o) {
    updating_ = true;
    // An order the role boxes cannot show (a hand-edited settings file) gives
    // way to the default one.
    const bool shown = o.columns.size() <= kMaxColumns && korvel::parse_column_order(o.columns);
    show_roles(shown ? o.columns : ColumnImportOptions{}.columns);
    // findData gives -1 for a value without an item; max turns that into 0, the "auto" entry. The
    // encoding below works the same way.
    separator_combo->setCurrentIndex(std::max(0, separator_combo->findData(static_cast<int>(o.separator))));
    decimal_combo->setCurrentIndex(o.decimal_comma ? 1 : 0);
    // The spin box limits the number to 0..kMaxSkipLines.
    skip_input->setValue(o.skip_lines);
    encoding_combo->setCurrentIndex(std::max(0, encoding_combo->findData(static_cast<int>(o.encoding))));
    // Has to be cleared before the call below, which returns at once while the flag is up.
    updating_ = false;
    update_preview();
}

// Shows `columns` in the role boxes and picks its preset, or "custom order".
void ColumnImportDialog::show_roles(const std::string& columns) {
    // Called both with the flag down (from the handlers) and up (from set_options). Restoring the
    // former value, not false, keeps the guard of set_options in force until its own end.
    const bool was_updating = updating_;
    updating_ = true;
    const int n = std::min<int>(static_cast<int>(columns.size()), kMaxColumns);
    column_count->setValue(n);
    for (int c = 0; c < kMaxColumns; ++c) {
        QComboBox* combo = role_combos[c];
        combo->setVisible(c < n);
        // Boxes beyond the count are looked up as "-", so they don't keep an old role. Going from
        // 4 columns to 5, roles_text takes its fifth letter from the box that was hidden until
        // then.
        const QString letter = c < n ? QString(QChar(columns[c])) : QStringLiteral("-");
        combo->setCurrentIndex(std::max(0, combo->findData(letter)));
    }
    // Only an exact match selects a preset, so editing a single role can move this box to "custom
    // order", and editing it back restores the preset.
    const int preset = preset_combo->findData(QString::fromStdString(columns));
    preset_combo->setCurrentIndex(preset >= 0 ? preset : preset_combo->count() - 1);
    updating_ = was_updating;
}

// Joins the letters of the first column_count boxes, left to right; hidden boxes add nothing.
std::string ColumnImportDialog::roles_text() const {
    std::string s;
    for (int c = 0; c < column_count->value(); ++c) s += role_combos[c]->currentData().toString().toStdString();
    return s;
}

void ColumnImportDialog::on_preset_chosen() {
    if (updating_) return;
    const QString preset = preset_combo->currentData().toString();
    if (preset.isEmpty()) return;  // "custom order": the role boxes stay as they are
    // show_roles silences the role boxes while it sets them, so the preview needs its own call
    // afterwards.
    show_roles(preset.toStdString());
    update_preview();
}

// Serves both a changed role and a changed count. Passing the boxes' own string back through
// show_roles shows or hides boxes for the new count and brings the preset box into line.
void ColumnImportDialog::on_roles_changed() {
    if (updating_) return;
    show_roles(roles_text());
    update_preview();
}

// The common end of every change: decode if needed, read, name, show, then set the counts and the
// OK button.
void ColumnImportDialog::update_preview() {
    if (updating_) return;
    const ColumnImportOptions o = options();
    const int encoding = static_cast<int>(o.encoding);
    // The bytes never change, so the text is decoded again only for another encoding. decoded_as_
    // starts at -1, which makes the first call decode. used_encoding_ stays valid along with the
    // cached text.
    if (encoding != decoded_as_) {
        text_ = korvel::decode_column_file(bytes_, o.encoding, &used_encoding_);
        decoded_as_ = encoding;
    }
    // The limits concern only the rows kept for the preview and the report, not the counts of good
    // and bad rows.
    result_ = korvel::read_point_columns(text_, o, {kPreviewRows, kKeptBadRows});
    // Must run before fill_table, so that the table shows the names the points will be imported
    // with.
    korvel::assign_free_names(existing_, result_.points);
    fill_table();

    QString found;
    if (o.separator == FieldSeparator::Auto) {
        // The reader reports the separator it settled on; the combo box supplies its translated
        // name.
        const int i = separator_combo->findData(static_cast<int>(result_.separator));
        found = tr3("разделитель: %1", "separator: %1", "分隔符：%1").arg(separator_combo->itemText(i));
    }
    if (o.encoding == ImportEncoding::Auto) {
        const QString name = used_encoding_ == korvel::TextEncoding::Utf8          ? QStringLiteral("UTF-8")
                             : used_encoding_ == korvel::TextEncoding::Windows1251 ? QStringLiteral("CP1251")
                                                                                   : QStringLiteral("ISO 8859-1");
        // With both on auto the label reads, for example, "Found: separator: comma; encoding:
        // UTF-8"; with neither on auto it is emptied.
        if (!found.isEmpty()) found += "; ";
        found += tr3("кодировка: %1", "encoding: %1", "編碼：%1").arg(name);
    }
    detected_label->setText(found.isEmpty() ? QString() : tr3("Найдено: ", "Found: ", "檢測到：") + found);

    // With an unusable column order the reason takes the place of the counts, and OK stays off
    // until another change brings a new reading.
    if (!result_.order_ok) {
        counts_label->setText(text_of(result_.order_problem));
        ok_button->setEnabled(false);
        return;
    }
    const size_t total = result_.good_rows + result_.bad_rows;
    counts_label->setText(
        tr3("Строк: %1; верных: %2; с ошибками: %3", "Rows: %1; good: %2; bad: %3", "行：%1；正確：%2；錯誤：%3")
            .arg(total)
            .arg(result_.good_rows)
            .arg(result_.bad_rows));
    // Bad rows don't block the import as long as one row is good: 12 good and 3 bad show "Rows:
    // 15; good: 12; bad: 3" with OK enabled.
    ok_button->setEnabled(result_.good_rows > 0);
}

// Refills the table from result_.preview. The table owns its items, and setItem deletes the one it
// replaces, so repeated calls leave nothing behind.
void ColumnImportDialog::fill_table() {
    preview_table->setRowCount(static_cast<int>(result_.preview.size()));
    // Bad rows carry their own colours, readable whatever the table's are.
    const QColor bad_background = dark_ ? QColor(0x6a, 0x24, 0x24) : QColor(0xff, 0xd8, 0xd8);
    const QColor bad_text = dark_ ? QColor(0xff, 0xff, 0xff) : QColor(0x00, 0x00, 0x00);
    for (int i = 0; i < static_cast<int>(result_.preview.size()); ++i) {
        const korvel::ColumnRow& row = result_.preview[i];
        const bool good = row.problem == RowProblem::None;
        QString cells[7];
        cells[LineColumn] = QString::number(row.line);
        // row.point is read only for a good row; a bad one shows its raw fields, so the user can
        // see what was wrong in them.
        if (good) {
            cells[NameColumn] = q(row.point->name);
            cells[NorthColumn] = q(korvel::format_real(row.point->north));
            cells[EastColumn] = q(korvel::format_real(row.point->east));
            cells[HeightColumn] = q(korvel::format_real(row.point->height));
            cells[DescriptionColumn] = q(row.point->annotation);
            cells[StatusColumn] = QStringLiteral("✓");
        } else {
            // The five fields go to the five columns from NameColumn on, so k = 2 lands in
            // EastColumn. This relies on those enumerators staying consecutive and in the order of
            // the fields.
            for (int k = 0; k < 5; ++k) cells[NameColumn + k] = q(row.fields[k]);
            cells[StatusColumn] = text_of(korvel::row_problem_text(row));
        }
        for (int c = 0; c < 7; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c >= NorthColumn && c <= HeightColumn) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (!good) {
                item->setBackground(bad_background);
                item->setForeground(bad_text);
            }
            // An empty name field on a good row means that the name shown was given by
            // assign_free_names, so it is set in italics with a tooltip.
            if (good && c == NameColumn && row.fields[0].empty()) {
                QFont f = item->font();
                f.setItalic(true);
                item->setFont(f);
                item->setToolTip(tr3("Номер дан при импорте", "Numbered on import", "導入時編號"));
            }
            preview_table->setItem(i, c, item);
        }
    }
    preview_table->resizeColumnsToContents();
}
