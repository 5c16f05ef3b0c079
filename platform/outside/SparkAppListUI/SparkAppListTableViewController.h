#pragma once

// The app-list library's picker: every installed application in a list that
// scrolls, by name, each with its icon and a checkmark when it is on the
// list. A tap on an application's row adds it to the list or takes it off,
// and the list is stored at once under the picker's identifier and key
// (SparkAppList.h), keeping the other keys of its file.
//
// The installed applications come from the application source, which the
// process that shows the picker sets (the Settings app: the device's
// installed applications). Without one the picker lists nothing.

#include "platform/uikit/UIImage.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIViewController.h"

#include <functional>
#include <string>
#include <vector>


class UIScrollView;
class UIButton;

struct SparkAppListApplication {
    std::string bundleIdentifier;
    std::string name;
    rt::Ref<UIImage> icon;
};

class SparkAppListTableViewController : public UIViewController {
    RT_DECLARE_CLASS(SparkAppListTableViewController)
public:
    static inline const rt::Sel<rt::Object*(std::string, std::string)> sel_initWithIdentifier_andKey { "initWithIdentifier:andKey:" };

    using ApplicationSource = std::function<std::vector<SparkAppListApplication>()>;
    static void setApplicationSource(ApplicationSource);

    struct Entry {
        std::string bundleIdentifier;
        std::string name;
        bool checked;
    };

    rt::Object* initWithIdentifierAndKey(std::string identifier, std::string key);
    const std::string& identifier() const { return m_identifier; }
    const std::string& key() const { return m_key; }
    // The applications as listed, with their checkmarks as stored now.
    std::vector<Entry> entries() const;
    // Adds the application to the list or takes it off, as a tap on its row
    // does; false for an application the picker does not list.
    bool toggleApplication(const std::string& bundleIdentifier);
    // The row of an application, or null.
    UIButton* rowForApplication(const std::string& bundleIdentifier) const;

    void loadView();
    void viewDidLayoutSubviews();

    SparkAppListTableViewController();
    ~SparkAppListTableViewController() override;

private:
    struct Row;
    void rowTapped(rt::Object* sender);
    void showCheckmarks();

    std::string m_identifier;
    std::string m_key;
    std::vector<SparkAppListApplication> m_applications;
    std::vector<std::shared_ptr<Row>> m_rows;
};
