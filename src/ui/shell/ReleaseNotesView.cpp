/*
 * Lays a fixed title header over a scroll area and fills that area with labels made from the page,
 * or with a single label when the page has no notes. The constructor sets up the scroll area once,
 * then calls build(), which replaces everything around and inside it. A theme change queues
 * another build from the kept copy of the page, because the header and divider colours are written
 * into palettes while building and would otherwise stay as they were.
 */
#include "ReleaseNotesView.h"

#include "platform/LocalizedText.h"
#include "theme/AccentInk.h"
#include "theme/SemanticColors.h"
#include "ui/theme/NativeScrollbars.h"
#include "ui/theme/ScrollAreaFocusRing.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedLabel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// The divider is an item of the same column as the sections, so this spacing falls on both sides
// of it: 28 + 1 + 28 = 57 pixels lie between two versions.
constexpr int sectionSpacing = 28;
constexpr int sectionInnerSpacing = 14;
constexpr int groupSpacing = 12;
constexpr int bulletSpacing = 10;
const QChar bullet(0x2022);

// Returns the type it was given, so a call can wrap `new ThemedLabel(...)` and the result still
// offers that class's own setters. Setting the flags replaces the label's defaults, so link access
// has to be named along with selection.
template <typename Label>
Label *selectable(Label *label)
{
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                   | Qt::LinksAccessibleByMouse);
    label->setWordWrap(true);
    return label;
}

// Header text: the accent's ink on an accent header, else white in the custom dark scheme, else the primary colour.
QColor headerTextColor(const Theme &theme)
{
    // The accent is tested first: an accent header in the custom dark scheme gets the accent's
    // ink, not white.
    if (theme.accentHeader)
        return inkOnAccent(theme);
    if (!theme.native && theme.scheme() == ColorScheme::dark)
        return Qt::white;
    return SemanticColors::of(theme.scheme()).label;
}

} // namespace

// The page is copied because a later rebuild needs it after the caller's reference may be gone.
ReleaseNotesView::ReleaseNotesView(const ReleaseNotesPage &page, QWidget *parent)
    : QWidget(parent), m_page(page), m_scroll(new QScrollArea(this))
{
    setObjectName(QStringLiteral("releaseNotes"));
    setMinimumSize(440, 360);
    m_scroll->setObjectName(QStringLiteral("releaseNotes.scroll"));
    m_scroll->setAccessibleName(localizedText(QStringLiteral("release_notes.title")));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The page follows the viewport's width, so long labels wrap. With the horizontal bar switched
    // off there would be no way to scroll to text that ran past the edge.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    NativeScrollbars::apply(m_scroll, ScrollerStyle::overlay);
    ScrollAreaFocusRing::attach(*m_scroll);
    // The page has nothing to answer: Escape closes its window, as it does the help window.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            [this] { window()->close(); });
    build(page);
}

void ReleaseNotesView::build(const ReleaseNotesPage &page)
{
    // A widget accepts no second layout while it has one, so the old one goes first; on the first
    // build it is null and the delete does nothing. Deleting a layout leaves its widgets alive,
    // hence the loop. The scroll area is spared, as its settings are made only in the constructor,
    // and the Escape shortcut is no widget, so it stays too.
    delete layout();
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child != m_scroll)
            delete child;
    }
    const Theme theme = themeOf(this);
    const ColorScheme scheme = theme.scheme();

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *header = new QLabel(localizedText(QStringLiteral("release_notes.title")), this);
    header->setObjectName(QStringLiteral("releaseNotes.title"));
    header->setAccessibleName(header->text());
    header->setAlignment(Qt::AlignCenter);
    header->setFixedHeight(headerHeight);
    header->setFont(themeFont(this, TextStyle::headline));
    // A child widget doesn't paint its Window colour by itself; without this the header background
    // set below would not show.
    header->setAutoFillBackground(true);
    QPalette headerPalette = header->palette();
    headerPalette.setColor(QPalette::Window, theme.headerBackground(scheme));
    headerPalette.setColor(QPalette::WindowText, headerTextColor(theme));
    header->setPalette(headerPalette);
    outer->addWidget(header);
    outer->addWidget(m_scroll, 1);

    // Built in the viewport, so every label reads the window's theme, and handed to the scroll area
    // only when complete: the area sizes its page by the page's height for the viewport's width when
    // it takes it and when it is resized, so a page taken empty would keep the viewport's height, every
    // wrapped line cut to its first.
    delete m_scroll->takeWidget();
    auto *content = new QWidget(m_scroll->viewport());
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    // At the minimum width of 440 the two insets leave at most 440 - 2 * 28 = 384 pixels for text.
    column->setContentsMargins(pageInset, pageInset, pageInset, pageInset);
    column->setSpacing(sectionSpacing);

    if (!page.notes) {
        auto *unavailable = selectable(new ThemedLabel(localizedText(QStringLiteral("release_notes.unavailable")),
                                                       TextStyle::body, TextLevel::secondary));
        unavailable->setObjectName(QStringLiteral("releaseNotes.unavailable"));
        column->addWidget(unavailable);
    } else {
        const auto &sections = page.notes->sections;
        for (int i = 0; i < sections.size(); ++i) {
            auto *section = new QVBoxLayout;
            section->setSpacing(sectionInnerSpacing);
            auto *version = selectable(new ThemedLabel(sections[i].version, TextStyle::title2));
            // Plain text keeps characters such as < and & in a version as they are, where the
            // label's automatic detection could read them as markup.
            version->setTextFormat(Qt::PlainText);
            version->setWeight(FontWeight::bold);
            version->setObjectName(ReleaseNotesPage::versionIdentifier(i));
            version->setAccented(true);
            section->addWidget(version);
            const auto &groups = sections[i].groups;
            for (int j = 0; j < groups.size(); ++j) {
                auto *group = new QVBoxLayout;
                group->setSpacing(groupSpacing);
                if (groups[j].title) {
                    auto *title = selectable(new ThemedLabel(ReleaseNotesPage::groupHeading(*groups[j].title),
                                                             TextStyle::body, TextLevel::secondary));
                    title->setTextFormat(Qt::PlainText);
                    title->setWeight(FontWeight::semibold);
                    title->setObjectName(ReleaseNotesPage::groupIdentifier(i, j));
                    group->addWidget(title);
                }
                const auto &entries = groups[j].entries;
                for (int k = 0; k < entries.size(); ++k) {
                    auto *row = new QHBoxLayout;
                    row->setSpacing(bulletSpacing);
                    auto *dot = new ThemedLabel(QString(bullet), TextStyle::body, TextLevel::secondary);
                    dot->setAccessibleName(QString());
                    // Keeps the bullet beside the first line when the entry wraps over several.
                    row->addWidget(dot, 0, Qt::AlignTop);
                    auto *text = selectable(new ThemedLabel(TextStyle::body));
                    text->setTextFormat(Qt::RichText);
                    text->setText(entries[k].html());
                    // The label opens a clicked link itself; otherwise it would only emit a
                    // signal, which nothing here handles.
                    text->setOpenExternalLinks(true);
                    text->setObjectName(ReleaseNotesPage::entryIdentifier(i, j, k));
                    // Assistive technology gets the entry's words without the markup of the
                    // displayed text.
                    text->setAccessibleName(entries[k].plainText());
                    row->addWidget(text, 1);
                    group->addLayout(row);
                }
                section->addLayout(group);
            }
            column->addLayout(section);
            // Dividers stand only between versions: of three sections, 0 and 1 are followed by one
            // and 2 is not.
            if (i + 1 < sections.size()) {
                auto *divider = new QFrame;
                divider->setObjectName(QStringLiteral("releaseNotes.divider"));
                divider->setFrameShape(QFrame::HLine);
                divider->setFixedHeight(1);
                QPalette dividerPalette = divider->palette();
                // A plain horizontal line is drawn in the WindowText colour, so that is the role
                // to set.
                dividerPalette.setColor(QPalette::WindowText, SemanticColors::of(scheme).separator);
                divider->setPalette(dividerPalette);
                column->addWidget(divider);
            }
        }
    }
    // Takes up the spare height when the notes are shorter than the viewport, so the sections stay
    // together at the top.
    column->addStretch(1);
    m_scroll->setWidget(content);
}

// The queued call is bound to this view and is dropped if the view is destroyed first. It reads
// the theme when it runs, not when the event arrived.
bool ReleaseNotesView::event(QEvent *event)
{
    // Later: the theme's change reaches every child first, the rebuild replaces them.
    if (event->type() == themeChangeEvent())
        QMetaObject::invokeMethod(
            this, [this] { build(m_page); }, Qt::QueuedConnection);
    return QWidget::event(event);
}
