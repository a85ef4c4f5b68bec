// The six looks as they draw: every kind of control the program shows, in every state it can be in, stays
// readable and stands out from the window; and no two looks are taken for one another at a glance.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ColourContrast.h"
#include "FakeParts.h"
#include "LayoutCheck.h"
#include "QtLooks.h"
#include "SkinEngine.h"
#include "TKorvaneMainForm.h"
#include "ToolbarPictures.h"
#include "ui_TKorvaneMainForm.h"

namespace korvane {
namespace {

// How much text and edges must stand out from their ground. Text of a usable control as the palettes
// hold it; greyed text as the palettes' disabled colours; the edge of a field or a box, enough to see
// where it is, greyed or not (a control's outline, read at a glance, and no text).
constexpr double kText = 4.5;
constexpr double kGreyedText = 2.0;
constexpr double kEdge = 1.5;

// The most any pixel of `place` in `image` stands out from `ground`.
double MostContrast(const QImage& image, const QRect& place, const QColor& ground) {
    double most = 1.0;
    for (int y = place.top(); y <= place.bottom(); ++y) {
        for (int x = place.left(); x <= place.right(); ++x)
            most = std::max(most, ContrastRatio(image.pixelColor(x, y), ground));
    }
    return most;
}

// A window with one control of each kind the program shows, in each of its states.
class Samples : public QWidget {
public:
    Samples() {
        auto* grid = new QGridLayout(this);
        grid->setSpacing(12);
        add(grid, "label", new QLabel("Konto"));
        add(grid, "field", new QLineEdit("Konto"));
        add(grid, "empty field", new QLineEdit);
        auto* spin = new QSpinBox;
        spin->setValue(120);
        add(grid, "spin box", spin);
        auto* list = new QComboBox;
        list->addItems({"AUTH PLAIN", "AUTH LOGIN"});
        add(grid, "drop-down list", list);
        add(grid, "check box", new QCheckBox("Konto aktiv"));
        add(grid, "empty box", new QCheckBox);
        auto* ticked = new QCheckBox;
        ticked->setChecked(true);
        add(grid, "ticked box", ticked);
        add(grid, "radio button", new QRadioButton("MSN"));
        add(grid, "empty radio button", new QRadioButton);
        add(grid, "button", new QPushButton("Abbrechen"));
        auto* tool = new QToolButton;
        tool->setText("Speichern");
        tool->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        tool->setAutoRaise(true);
        add(grid, "tool button", tool);
        rows = accountList();
        greyedRows = accountList();
        // The account an editor beside the list shows while the list waits.
        greyedRows->setCurrentItem(greyedRows->topLevelItem(0));
        greyedRows->setEnabled(false);
        const int row = grid->rowCount();
        grid->addWidget(rows, row, 0);
        grid->addWidget(greyedRows, row, 1);
    }

    struct Sample {
        std::string name;
        QWidget* usable;
        QWidget* greyed;
    };
    std::vector<Sample> samples;
    QTreeWidget* rows = nullptr;
    QTreeWidget* greyedRows = nullptr;

private:
    static QTreeWidget* accountList() {
        auto* list = new QTreeWidget;
        list->setHeaderLabels({"Server", "Konto"});
        list->setRootIsDecorated(false);
        for (const char* server : {"pop.example.net", "mail.example.org"})
            new QTreeWidgetItem(list, {server, "anna"});
        return list;
    }

    // The control twice: as it is, and greyed.
    void add(QGridLayout* grid, const std::string& name, QWidget* usable) {
        QWidget* greyed = nullptr;
        if (auto* label = qobject_cast<QLabel*>(usable))
            greyed = new QLabel(label->text());
        else if (auto* field = qobject_cast<QLineEdit*>(usable))
            greyed = new QLineEdit(field->text());
        else if (qobject_cast<QSpinBox*>(usable))
            greyed = new QSpinBox;
        else if (auto* list = qobject_cast<QComboBox*>(usable)) {
            auto* copy = new QComboBox;
            copy->addItem(list->itemText(0));
            greyed = copy;
        } else if (auto* box = qobject_cast<QCheckBox*>(usable)) {
            auto* copy = new QCheckBox(box->text());
            copy->setChecked(box->isChecked());
            greyed = copy;
        } else if (auto* radio = qobject_cast<QRadioButton*>(usable))
            greyed = new QRadioButton(radio->text());
        else if (auto* button = qobject_cast<QPushButton*>(usable))
            greyed = new QPushButton(button->text());
        else if (auto* tool = qobject_cast<QToolButton*>(usable)) {
            auto* copy = new QToolButton;
            copy->setText(tool->text());
            copy->setToolButtonStyle(tool->toolButtonStyle());
            copy->setAutoRaise(true);
            greyed = copy;
        }
        greyed->setEnabled(false);
        const int row = grid->rowCount();
        grid->addWidget(usable, row, 0);
        grid->addWidget(greyed, row, 1);
        samples.push_back({name, usable, greyed});
    }
};

class LooksOnScreen : public testing::Test {
protected:
    void show(int look) {
        if (look == 0)
            engine.useMainSkin();
        else
            engine.useAdditionalSkin(look - 1);
        samples = std::make_unique<Samples>();
        samples->show();
        samples->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(samples.get(), 120000))
            << "the samples window to become active";
        QApplication::processEvents();
    }

    // The window's own colour beside `control`, where nothing is drawn.
    QColor groundBeside(const QImage& image, const QWidget& control) {
        const QPoint left = control.mapTo(samples.get(), QPoint(-4, control.height() / 2));
        return image.pixelColor(left);
    }

    SkinEngine engine;
    std::unique_ptr<Samples> samples;
};

TEST_F(LooksOnScreen, EveryControlIsReadableInEveryState) {
    for (int look = 0; look < kLookCount; ++look) {
        show(look);
        const std::string lookName = LookNumber(look).name.toStdString();
        const QImage image = samples->grab().toImage();
        for (const Samples::Sample& sample : samples->samples) {
            for (QWidget* control : {sample.usable, sample.greyed}) {
                const bool usable = control == sample.usable;
                const std::string what = lookName + ", " + sample.name + (usable ? "" : ", greyed");
                if (const auto text = test::TextContrast(*samples, *control)) {
                    EXPECT_GE(*text, usable ? kText : kGreyedText) << what << ": its text";
                    continue;
                }
                // A field or a box without text: its edge shows where it is.
                const QRect place(control->mapTo(samples.get(), QPoint(0, 0)), control->size());
                EXPECT_GE(MostContrast(image, place, groundBeside(image, *control)), kEdge)
                    << what << ": its edge";
            }
        }

        // Where the user is: the field that has the focus, and the chosen row of a list that has it.
        auto* field = static_cast<QLineEdit*>(samples->samples[2].usable);
        field->setFocus();
        QApplication::processEvents();
        const QImage focused = samples->grab().toImage();
        const QRect fieldPlace(field->mapTo(samples.get(), QPoint(0, 0)), field->size());
        EXPECT_GE(MostContrast(focused, fieldPlace, groundBeside(focused, *field)), kEdge)
            << lookName << ": the focused field's edge";

        samples->rows->setFocus();
        samples->rows->setCurrentItem(samples->rows->topLevelItem(0));
        QApplication::processEvents();
        // The chosen row is read in a greyed list too: it is the account that the editor shows.
        for (QTreeWidget* list : {samples->rows, samples->greyedRows}) {
            const QModelIndex chosen = list->model()->index(0, 0);
            const std::optional<double> text = test::CellTextContrast(*samples, *list, chosen);
            ASSERT_TRUE(text.has_value());
            EXPECT_GE(*text, kText) << lookName << ": the chosen row's text"
                                    << (list->isEnabled() ? "" : ", greyed");
        }
        test::SavePicture(*samples, "looks-in-every-state-look" + std::to_string(look));
    }
}

// How far apart two colours look: the distance of their CIE L*a*b* values (sRGB, daylight white).
double LabDistance(const QColor& a, const QColor& b) {
    auto lab = [](const QColor& c) {
        auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        const double r = linear(c.redF()), g = linear(c.greenF()), bl = linear(c.blueF());
        const double x = (0.4124 * r + 0.3576 * g + 0.1805 * bl) / 0.95047;
        const double y = 0.2126 * r + 0.7152 * g + 0.0722 * bl;
        const double z = (0.0193 * r + 0.1192 * g + 0.9505 * bl) / 1.08883;
        auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
        return std::array<double, 3>{116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
    };
    const auto la = lab(a);
    const auto lb = lab(b);
    return std::hypot(la[0] - lb[0], la[1] - lb[1], la[2] - lb[2]);
}

// The main window in each look, seen from a distance (shrunk to a few dozen points): every two looks
// differ by more than a glance can miss, on average over the whole window.
TEST(LooksAtAGlance, NoTwoLooksAreTakenForOneAnother) {
    constexpr double kApart = 10.0;  // in CIE L*a*b* units: two colours side by side differ plainly
    SkinEngine engine;
    DrawnPictures pictures;
    QtLooks looks{engine, pictures};
    test::FakeParts fakes;
    MainFormParts parts = fakes.parts();
    parts.looks = &looks;
    TKorvaneMainForm form(parts);
    looks.bind(form);
    form.LoadToolbarImages();
    form.ui().PageControl1->setCurrentWidget(form.ui().TabSheet3);
    form.resize(760, 440);
    form.show();
    std::vector<QImage> seen;
    for (int look = 0; look < kLookCount; ++look) {
        looks.applySkin(look);
        form.fitToContents();
        QApplication::processEvents();
        test::SavePicture(form, "looks-at-a-glance-look" + std::to_string(look));
        seen.push_back(form.grab().toImage().scaled(48, 28, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    for (int a = 0; a < kLookCount; ++a) {
        for (int b = a + 1; b < kLookCount; ++b) {
            double sum = 0;
            for (int y = 0; y < seen[a].height(); ++y) {
                for (int x = 0; x < seen[a].width(); ++x)
                    sum += LabDistance(seen[a].pixelColor(x, y), seen[b].pixelColor(x, y));
            }
            const double mean = sum / (seen[a].width() * seen[a].height());
            EXPECT_GE(mean, kApart) << LookNumber(a).name.toStdString() << " and "
                                    << LookNumber(b).name.toStdString();
        }
    }
}

}  // namespace
}  // namespace korvane
