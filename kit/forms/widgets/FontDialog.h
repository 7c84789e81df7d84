#pragma once
// A font dialog with colour: family (scalable fonts only), style, size, underline and strikeout,
// colour from a palette or custom, and a sample. QFontDialog has no colour and cannot keep to
// scalable fonts. Reached through getFont(), which a test hook can answer.
#include "kit/forms/widgets/ResponderScope.h"
#include <QColor>
#include <QDialog>
#include <QFont>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;

namespace forms {

class FontCombo;

struct FontChoice {
    QFont font;
    QColor color = Qt::black;
};

class FontDialog : public QDialog {
    Q_OBJECT
public:
    struct Request {
        FontChoice initial;
        bool effects = true;            // underline, strikeout and colour offered
        bool storableNamesOnly = false; // names a map text can store (code page 1251, 27 bytes)
        QWidget* owner = nullptr;
    };
    using Responder = std::function<std::optional<FontChoice>(const Request&)>;

    explicit FontDialog(const Request& request, QWidget* parent = nullptr);

    FontChoice choice() const;
    void setChoice(const FontChoice& choice);

    // Runs the dialog (or the responder): the choice after OK, nullopt after Cancel.
    static std::optional<FontChoice> getFont(const Request& request);
    static void setResponder(Responder responder);

    class ResponderScope : public BasicResponderScope<Responder> {
    public:
        explicit ResponderScope(Responder responder);
    };

    FontCombo* familyBox() const { return m_family; }
    QComboBox* styleBox() const { return m_style; }
    QComboBox* sizeBox() const { return m_size; }
    QComboBox* colorBox() const { return m_color; }
    QCheckBox* underlineBox() const { return m_underline; }
    QCheckBox* strikeOutBox() const { return m_strikeOut; }
    QLabel* sample() const { return m_sample; }

private:
    void updateSample();
    void selectColor(const QColor& color);
    void colorActivated(int index);

    FontCombo* m_family;
    QComboBox* m_style;
    QComboBox* m_size;
    QComboBox* m_color;
    QCheckBox* m_underline;
    QCheckBox* m_strikeOut;
    QLabel* m_sample;
    QColor m_customColor;
    QColor m_lastColor = Qt::black;
};

} // namespace forms
