// The main window's texts, in the language chosen: set once it is built and again at every change
// of language, so the whole window switches at once.
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>

#include "Controls.h"
#include "MainWindow.h"

namespace brisvane::app {

void MainWindow::Retranslate()
{
    progressLabel->setText(tr("图标提取[转换]进程指示"));
    sourcePathLabel->setText(tr("选择提取[转换]文件路径"));
    outputFolderLabel->setText(tr("图标[位图]文件保存路径"));
    previewBox->setTitle(tr("图标预览"));
    if (!iconCounted_)
        iconCounter->setText(tr("图标数目"));

    extractMenu->setTitle(tr("提取图标(&T)"));
    extractOneFileAction->setText(tr("提取指定文件(&T)"));
    extractTreeAction->setText(tr("搜索整个目录(&S)"));
    extractMenuExitAction->setText(tr("退 出(&Exit)"));
    convertMenu->setTitle(tr("转换位图(&Z)"));
    convertOneFileAction->setText(tr("转换指定文件(&Z)"));
    convertTreeAction->setText(tr("转换整个目录(&M)"));
    helpMenu->setTitle(tr("帮助(&H)"));
    helpAction->setText(tr("如何使用(&H)"));
    feedbackAction->setText(tr("反馈改进意见(&F)"));
    webSiteAction->setText(tr("访问Quorrel软件站(&V)"));
    // Named in the other language, so that it can be found without reading this one.
    languageAction->setText(tr("English(&L)"));
    exitAction->setText(tr("退出(&E)"));

    showWindowAction->setText(tr("显示主窗口(&G)"));
    hideWindowAction->setText(tr("最小化显示(&H)"));
    trayWebSiteAction->setText(tr("访问Quorrel站(&V)"));
    trayExitAction->setText(tr("退出(&Exit)"));

    extractOneFileAction->setToolTip(tr("提取指定.exe/.dll文件中图标"));
    extractTreeAction->setToolTip(tr("提取整个目录中所有.exe/.dll文件中图标"));
    convertOneFileAction->setToolTip(tr("将指定.ico图标文件转换为.bmp位图"));
    convertTreeAction->setToolTip(tr("将整个目录中所有.ico图标文件转换为.bmp位图"));
    helpAction->setToolTip(tr("如何使用Brisvane "));
    exitAction->setToolTip(tr("退出Brisvane "));

    creditsBar->Panel(0)->setText(tr("Quorrel软件荣誉出品"));
}

void MainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QMainWindow::changeEvent(event);
}

} // namespace brisvane::app
