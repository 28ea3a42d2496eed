#pragma once

#include <QFont>
#include <QObject>

class QWidget;
class ZoomController;

// Metrics and fonts of the interface at the current zoom factor. Every size,
// gap, radius, icon size and font size goes through it; when the zoom factor
// changes it regenerates the application style sheet and emits changed(), and
// views re-apply their metrics.
class Theme : public QObject
{
    Q_OBJECT

public:
    static inline const QString uiFamily = QStringLiteral("Noto Sans Devanagari");
    static inline const QString codeFamily = QStringLiteral("JetBrains Mono");
    static inline const QString iconFamily = QStringLiteral("Material Icons");

    // The theme follows the zoom controller. With applyToApplication set it also
    // owns the application's palette and style sheet.
    explicit Theme(ZoomController &zoom, bool applyToApplication = false, QObject *parent = nullptr);

    double factor() const;

    // A length in logical pixels at the current zoom factor.
    int px(double logical) const;
    double pxF(double logical) const;

    // Interface text: "Noto Sans Devanagari" at a pixel size given in logical pixels.
    QFont uiFont(double logicalPixelSize, int weight = QFont::Normal) const;
    // Code, paths and program output: "JetBrains Mono", falling back to our
    // Devanagari font for Devanagari text.
    QFont codeFont(double logicalPixelSize) const;
    // The Material Icons font, for glyphs from core/icons.h.
    QFont iconFont(double logicalPixelSize) const;

    // The theme of the window that hosts the widget, or nullptr.
    static Theme *of(const QWidget *widget);

signals:
    void changed();

private:
    void applyToApplication();

    ZoomController &m_zoom;
    bool m_appliesToApplication;
};
