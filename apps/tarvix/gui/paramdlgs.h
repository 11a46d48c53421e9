#pragma once
// The parameter dialogs of the inputs and systems: one or more numeric edit boxes, each with an
// up-down control, whose values are checked on OK with the framework's messages.
//
// Lifecycle: the caller builds a dialog, sets its values, calls DoModal() (which fills the boxes,
// sets the up-down ranges and runs the dialog through platform::runModal) and reads the values after OK.
// On a failed check the message is shown, the offending box is selected and the dialog stays
// open; Cancel leaves the values as the caller set them. User-interface thread only.

#include <QDialog>
#include <QString>

#include <vector>

class QLineEdit;

namespace tarvix {

class UpDown;

struct NumberField {
    const char* label;
    int editId;
    int upDownId;
    int acceptMin, acceptMax;  // values accepted on OK
    int spinMin, spinMax;      // the up-down range
    bool isSigned;             // signed fields may hold a sign (written by the arrows)
};

class CNumberDlg : public QDialog {
public:
    CNumberDlg(const QString& caption, std::vector<NumberField> fields, std::vector<int> exchangeOrder,
               QWidget* parent);

    int DoModal();
    int FieldCount() const { return static_cast<int>(values.size()); }
    // Field 0 .. FieldCount() - 1, in the order of the rows.
    int Value(int field) const { return values[field]; }
    void SetValue(int field, int value) { values[field] = value; }
    // Every field accepts (and its arrows reach) only values below `limit`: the filter dialogs
    // take cut-offs below half the sampling rate, where a design can be stable. Before DoModal.
    void AcceptBelow(double limit);

    // The controls by their resource ids (null when the dialog has none of that id).
    QLineEdit* Edit(int editId) const;
    UpDown* Spin(int upDownId) const;

protected:
    void done(int result) override;

private:
    void InitDialog();

    std::vector<NumberField> fields;
    std::vector<int> order;  // field indices in the order they are read and checked
    std::vector<int> values;
    std::vector<QLineEdit*> edits;
    std::vector<UpDown*> spins;
};

// Dialog 130.
class CSineDlg : public CNumberDlg {
public:
    explicit CSineDlg(QWidget* parent = nullptr);
    int Frequency() const { return Value(0); }
    void SetFrequency(int v) { SetValue(0, v); }
};

// Dialog 131.
class CPulseTrainDlg : public CNumberDlg {
public:
    explicit CPulseTrainDlg(QWidget* parent = nullptr);
    int Frequency() const { return Value(0); }
    void SetFrequency(int v) { SetValue(0, v); }
};

// Dialog 132.
class CHighPassDlg : public CNumberDlg {
public:
    explicit CHighPassDlg(QWidget* parent = nullptr);
    int Cutoff() const { return Value(0); }
    void SetCutoff(int v) { SetValue(0, v); }
};

// Dialog 133.
class CLowPassDlg : public CNumberDlg {
public:
    explicit CLowPassDlg(QWidget* parent = nullptr);
    int Cutoff() const { return Value(0); }
    void SetCutoff(int v) { SetValue(0, v); }
};

// Dialog 136: the arrows stop at 5000, typed formants up to 20000 are accepted.
class CVowelDlg : public CNumberDlg {
public:
    explicit CVowelDlg(QWidget* parent = nullptr);
    int Formant(int n) const { return Value(n - 1); }  // n = 1 .. 3
    void SetFormant(int n, int v) { SetValue(n - 1, v); }
};

// Dialog 137.
class CBandPassDlg : public CNumberDlg {
public:
    explicit CBandPassDlg(QWidget* parent = nullptr);
    int LowEdge() const { return Value(0); }
    int HighEdge() const { return Value(1); }
    void SetEdges(int low, int high)
    {
        SetValue(0, low);
        SetValue(1, high);
    }
};

// Dialog 138: the bandwidth is checked before the frequency.
class CResonatorDlg : public CNumberDlg {
public:
    explicit CResonatorDlg(QWidget* parent = nullptr);
    int Frequency() const { return Value(0); }
    int Bandwidth() const { return Value(1); }
    void SetResonance(int frequency, int bandwidth)
    {
        SetValue(0, frequency);
        SetValue(1, bandwidth);
    }
};

// Dialog 139: the arrows stop at 5000, typed values up to 10000 are accepted.
class CSawtoothDlg : public CNumberDlg {
public:
    explicit CSawtoothDlg(QWidget* parent = nullptr);
    int Frequency() const { return Value(0); }
    void SetFrequency(int v) { SetValue(0, v); }
};

// Dialog 140: the gain in dB, -100 .. 100.
class CAmplifierDlg : public CNumberDlg {
public:
    explicit CAmplifierDlg(QWidget* parent = nullptr);
    int Gain() const { return Value(0); }
    void SetGain(int v) { SetValue(0, v); }
};

}  // namespace tarvix
