// The two About boxes.
#include <QMessageBox>
#include <QStringList>

#include "app/editor/editor_support.h"
#include "app/editor/main_window.h"

namespace {

// Shows the program's description and its help as rich-text boxes in the interface language. The
// description picks one language from each row of this table and joins the results; the help puts
// its few lines together on the spot. Both hand their box to run_message_box, so the window's hook
// can answer them, and both fall back to a short fixed text if building or showing the box throws.
// The texts in a row are given by position: Russian, English, Chinese.
const korvel::Text3 kDescription[] = {
    {"<b>Korvel</b> — инструмент для создания TIN‑поверхностей и оформления плана.",
     "<b>Korvel</b> — a tool for creating TIN surfaces and drafting.", "<b>Korvel</b>——用於創建 TIN 表面與製圖。"},
    {"<b>Проекты:</b><br/>создание нового, открытие/сохранение в JSON; загрузка точек из TXT/DXF.",
     "<b>Projects:</b><br/>create/open/save JSON; import points from TXT/DXF.",
     "<b>項目：</b><br/>新建/打開/保存 JSON；從 TXT/DXF 導入點。"},
    {"<b>Исходные данные:</b><br/>точки с координатами (N, E, H), контуры, структурные линии.",
     "<b>Inputs:</b><br/>points with (N, E, H), boundaries, structural lines.",
     "<b>輸入：</b><br/>點 (北、東、高程)、邊界、結構線。"},
    {"<b>Сохранение и экспорт:</b><br/>проект (JSON), DXF (слои: точки, подписи, контуры, TIN), экспорт в "
     "OBJ/GeoJSON/PDF.",
     "<b>Save & Export:</b><br/>project (JSON), DXF (layers: points, labels, contours, TIN), export OBJ/GeoJSON/PDF.",
     "<b>保存與導出：</b><br/>項目 (JSON)、DXF（圖層：點、標註、等高線、TIN）、導出 OBJ/GeoJSON/PDF。"},
    {"<b>Свойства проекта:</b><br/>имя и папка проекта, масштаб, шаг горизонталей, шаг утолщённых.",
     "<b>Project Properties:</b><br/>name/folder, scale, contour interval, index contour step.",
     "<b>項目屬性：</b><br/>名稱/文件夾、比例、等高距、加粗等高線步距。"},
    {"<b>Настройки:</b><br/>автосохранение (путь/интервал), размер курсора, язык интерфейса.",
     "<b>Settings:</b><br/>autosave (path/interval), cursor size, UI language.",
     "<b>設置：</b><br/>自動保存（路徑/間隔）、光標大小、界面語言。"},
    {"<b>Меню ‘Точки’:</b><br/>создать/удалить точки, редактировать высоту, загрузка из TXT/DXF.",
     "<b>‘Points’:</b><br/>create/delete points, edit height, import TXT/DXF.",
     "<b>「點」：</b><br/>創建/刪除點、編輯高程、從 TXT/DXF 導入。"},
    {"<b>Меню ‘Поверхность’:</b><br/>контур вручную/авто, структурные линии, построить/удалить TIN, изменить ребро "
     "TIN.",
     "<b>‘Surface’:</b><br/>boundary manual/auto, structural lines, build/delete TIN, edit TIN edge.",
     "<b>「表面」：</b><br/>邊界（手動/自動）、結構線、構建/刪除 TIN、編輯 TIN 邊。"},
    {"<b>Меню ‘Условные знаки’:</b><br/>Лес, Трава, Кусты, Газон, Камни, Обрыв, Скала, Откос/Укреплённый, удаление "
     "знаков.",
     "<b>‘Symbols’:</b><br/>Forest, Grass, Bushes, Lawn, Stones, Cliff, Rock, Slope/Fortified, delete symbols.",
     "<b>「符號」：</b><br/>森林、草地、灌木、草坪、石頭、懸崖、岩石、坡面/加固，刪除符號。"},
    {"<b>Редактирование:</b><br/>панорамирование (средняя кнопка), масштабирование (колёсико/рамка), Undo/Redo.",
     "<b>Editing:</b><br/>pan (middle button), zoom (wheel/window), Undo/Redo.",
     "<b>編輯：</b><br/>平移（中鍵）、縮放（滾輪/框選）、撤銷/重做。"},
    {"<b>Дополнительно:</b><br/>локализация интерфейса, статус‑строка координат, контекстное меню (повтор/отмена).",
     "<b>Extras:</b><br/>localization, coordinate status bar, context menu (repeat/undo).",
     "<b>其他：</b><br/>本地化、坐標狀態欄、上下文菜單（重做/撤銷）。"},
};

}  // namespace

void MainWindow::show_about_description() {
    try {
        QStringList sections;
        // The language is looked up for each section when the box opens, so a change of language
        // shows the next time without any refresh. Sections keep the order of the table.
        for (const korvel::Text3& s : kDescription) sections << in_language(*this, s);
        QMessageBox box(QMessageBox::NoIcon, _tr("Описание", "Description", "說明"),
                        sections.join(QStringLiteral("<br/><br/>")), QMessageBox::Ok, this);
        // Fixes the format, so that Qt does not have to guess from the text whether the tags are
        // markup or plain characters.
        box.setTextFormat(Qt::RichText);
        // The box has no standard icon, so the window's own takes that place. If the logo could
        // not be drawn, the window icon may be null and the box then stays without a picture.
        if (!windowIcon().isNull()) box.setIconPixmap(windowIcon().pixmap(48, 48));
        run_message_box(box);
    } catch (...) {
        // The fallback uses fixed Russian literals and calls neither _tr nor the table, so a
        // failure in the choice of language cannot repeat itself here.
        QMessageBox box(QMessageBox::Information, QStringLiteral("Описание"),
                        QStringLiteral("Краткое описание недоступно."), QMessageBox::Ok, this);
        run_message_box(box);
    }
}

void MainWindow::show_about_help() {
    try {
        // Empty entries become blank lines once the list is joined with line breaks. The slogan is
        // escaped because it is plain text placed inside markup: an ampersand in it would become
        // "&amp;" and a "<" could not open a tag.
        const QStringList lines = {
            QStringLiteral("<b style=\"color:#2e7d32;\">%1</b>").arg(_slogan().toHtmlEscaped()),
            QString(),
            QStringLiteral("<span style=\"color:#000000;\">Korvel - Surface creator</span>"),
            QString(),
            _tr("Топографический редактор - версия 2.01", "Topographic editor - version 2.01",
                "地形編輯器 - 版本 2.01"),
            _tr("Дата: 07.09.2025", "Date: 07.09.2025", "日期：07.09.2025"),
        };
        // The joined lines go in through a single arg call, which does not scan the inserted text
        // again; a "%1" inside them would stay as it is.
        const QString html =
            QStringLiteral("<div style=\"font-family: Arial,Helvetica,sans-serif; font-size: 10pt;\">%1</div>")
                .arg(lines.join(QStringLiteral("<br/>")));
        QMessageBox box(QMessageBox::NoIcon, _tr("Справка", "Help", "幫助"), html, QMessageBox::Ok, this);
        box.setTextFormat(Qt::RichText);
        if (!windowIcon().isNull()) box.setIconPixmap(windowIcon().pixmap(48, 48));
        run_message_box(box);
    } catch (...) {
        // Like the fallback of the description, this one needs no lookup of the language; its
        // fixed text is in English.
        QMessageBox box(QMessageBox::Information, QStringLiteral("Help"), QStringLiteral("Help is not available."),
                        QMessageBox::Ok, this);
        run_message_box(box);
    }
}
