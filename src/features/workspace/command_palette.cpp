#include "features/workspace/command_palette.h"

#include "core/colors.h"
#include "core/icons.h"
#include "core/modal_dialog.h"
#include "core/theme.h"
#include "features/commands/ide_commands.h"

#include <QAbstractListModel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyledItemDelegate>

namespace detail {

// The listed commands; the first row is the one Enter runs.
class CommandPaletteModel : public QAbstractListModel
{
public:
    static constexpr int iconRole = Qt::UserRole + 1;
    static constexpr int shortcutRole = Qt::UserRole + 2;

    using QAbstractListModel::QAbstractListModel;

    const QList<CommandEntry> &entries() const { return m_entries; }

    void setEntries(QList<CommandEntry> entries)
    {
        beginResetModel();
        m_entries = std::move(entries);
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_entries.size()); }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const CommandEntry &entry = m_entries.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
            return entry.label;
        case iconRole:
            return QVariant::fromValue(int(entry.icon));
        case shortcutRole:
            return entry.shortcut.value_or(QString());
        default:
            return {};
        }
    }

private:
    QList<CommandEntry> m_entries;
};

} // namespace detail

namespace {

constexpr QRgb iconColor = 0xFFBDBDBD;
constexpr QRgb shortcutColor = 0xFF757575;
constexpr QRgb closeColor = 0xFF9E9E9E;
constexpr double iconSize = 16;
constexpr double iconGap = 12;
constexpr double rowPadding = 8;
constexpr double labelSize = 13;
constexpr double shortcutSize = 11;

// One command: icon, label and, at the right end, its keys. The first row
// carries the accent background.
class CommandRowDelegate : public QStyledItemDelegate
{
public:
    CommandRowDelegate(Theme &theme, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_theme(theme)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        const QFontMetrics metrics(m_theme.uiFont(labelSize));
        const int content = std::max(metrics.height(), m_theme.px(iconSize));
        return {m_theme.px(200), content + 2 * m_theme.px(rowPadding)};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect row = option.rect;
        if (index.row() == 0) {
            QPainterPath shape;
            shape.addRoundedRect(QRectF(row), m_theme.pxF(6), m_theme.pxF(6));
            painter->fillPath(shape, colors::withOpacity(colors::accent, 0.12));
        }
        QRect content = row.adjusted(m_theme.px(rowPadding), 0, -m_theme.px(rowPadding), 0);
        const QRect iconRect(content.left(), row.center().y() - m_theme.px(iconSize) / 2, m_theme.px(iconSize),
                             m_theme.px(iconSize));
        painter->setFont(m_theme.iconFont(iconSize));
        painter->setPen(colors::of(iconColor));
        painter->drawText(iconRect, Qt::AlignCenter,
                          icons::glyph(char16_t(index.data(detail::CommandPaletteModel::iconRole).toInt())));
        content.setLeft(iconRect.right() + 1 + m_theme.px(iconGap));

        const QString shortcut = index.data(detail::CommandPaletteModel::shortcutRole).toString();
        if (!shortcut.isEmpty()) {
            const QFont font = m_theme.uiFont(shortcutSize);
            painter->setFont(font);
            painter->setPen(colors::of(shortcutColor));
            painter->drawText(content, Qt::AlignVCenter | Qt::AlignRight | Qt::TextSingleLine, shortcut);
            content.setRight(content.right() - QFontMetrics(font).horizontalAdvance(shortcut) - m_theme.px(iconGap));
        }
        const QFont font = m_theme.uiFont(labelSize);
        painter->setFont(font);
        painter->setPen(Qt::white);
        const QString label = QFontMetrics(font).elidedText(index.data().toString(), Qt::ElideRight, content.width());
        painter->drawText(content, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, label);
        painter->restore();
    }

private:
    Theme &m_theme;
};

} // namespace

void showCommandPaletteDialog(QWidget *context, Theme &theme, std::function<void(std::optional<QString>)> done)
{
    auto *dialog = new detail::CommandPaletteDialog(theme, context ? context->window() : nullptr);
    openModalDialog(dialog, [dialog, done = std::move(done)](int) { done(dialog->chosenId()); });
}

namespace detail {

// The commands the palette offers, in the order of the IDE's command list.
const QList<CommandEntry> &CommandPaletteDialog::commands()
{
    static const QList<CommandEntry> entries = [] {
        QList<CommandEntry> offered;
        for (const CommandSpec &spec : ide_commands::all()) {
            if (!spec.inPalette)
                continue;
            const QString shortcut = spec.paletteShortcut.isEmpty() ? spec.shortcut : spec.paletteShortcut;
            offered.append({spec.paletteLabel.isEmpty() ? spec.label : spec.paletteLabel, spec.icon, spec.id,
                            shortcut.isEmpty() ? std::nullopt : std::optional<QString>(shortcut)});
        }
        return offered;
    }();
    return entries;
}

QList<CommandEntry> CommandPaletteDialog::listedEntries(const QString &query)
{
    if (query.isEmpty())
        return commands();
    const QString needle = query.toLower();
    QList<CommandEntry> listed;
    for (const CommandEntry &entry : commands()) {
        if (entry.label.toLower().contains(needle) || entry.id.toLower().contains(needle))
            listed.append(entry);
    }
    return listed;
}

CommandPaletteDialog::CommandPaletteDialog(Theme &theme, QWidget *parent)
    : SearchDialog(theme, QStringLiteral("कमाण्ड प्यालेट"), QStringLiteral("कमाण्ड खोज्नुहोस्..."),
                   QStringLiteral("कुनै कमाण्ड भेटिएन"), 380, parent)
    , m_model(new CommandPaletteModel(this))
{
    setObjectName(QStringLiteral("commandPaletteDialog"));
    resultList()->setItemDelegate(new CommandRowDelegate(theme, this));
    resultList()->setModel(m_model);
    auto *close = addTextButton(QStringLiteral("बन्द (Esc)"), closeColor);
    close->setObjectName(QStringLiteral("closeButton"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(searchField(), &QLineEdit::textChanged, this, &CommandPaletteDialog::setQuery);
    connect(searchField(), &QLineEdit::returnPressed, this, [this] { choose(0); });
    connect(resultList(), &QListView::clicked, this, [this](const QModelIndex &index) { choose(index.row()); });
    setQuery(QString());
}

void CommandPaletteDialog::setQuery(const QString &text)
{
    m_model->setEntries(listedEntries(text));
    showResults(m_model->rowCount());
}

void CommandPaletteDialog::choose(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_chosen = m_model->entries().at(row).id;
    accept();
}

} // namespace detail
