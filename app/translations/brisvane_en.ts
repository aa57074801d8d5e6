<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>brisvane::app::FolderChooser</name>
    <message>
        <source>请选择相应目录</source>
        <translation>Choose a Folder</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>输入目录路径，按回车进入，按Esc取消</source>
        <translation>Type a folder path; Enter opens it, Esc cancels</translation>
    </message>
</context>
<context>
    <name>brisvane::app::MainWindow</name>
    <message>
        <source>           软 件 使 用 指 南<byte value="xd"/>
                                          <byte value="xd"/>
注意: ICO图标存在于可执行文件和动态链接库 <byte value="xd"/>
文件中，软件可对图标进行单个或批量提取。  <byte value="xd"/>
                                          <byte value="xd"/>
软件也可对ICO图标进行单个或多个批量自动转 <byte value="xd"/>
换为BMP位图。 <byte value="xd"/>
                                          <byte value="xd"/>
软件适用于软件开发商、网页设计师、电脑美工<byte value="xd"/>
等需要获取图标或位图的人士使用。          <byte value="xd"/>
                                          <byte value="xd"/>
无需付费注册，可自由传播和使用——Quorrel免费软件站</source>
        <translation>How to Use Brisvane

Icons live inside programs (.exe) and libraries (.dll).
Brisvane extracts them from one file or from every
file in a folder.

It also converts .ico icons to .bmp bitmaps, one file
or a whole folder at a time.

Made for software developers, web designers and
artists who need icons or bitmaps.

Free to use and share, no registration needed.
Quorrel Freeware</translation>
    </message>
    <message>
        <source>开始搜索当前目录下.exe/.dll文件吗?</source>
        <translation>Extract the icons of every .exe and .dll file in this folder?</translation>
    </message>
    <message>
        <source>转换当前目录下.ICO文件为.BMP吗?</source>
        <translation>Convert every .ico file in this folder to .bmp?</translation>
    </message>
    <message>
        <source>ICO图标文件{*.ico}|*.ico</source>
        <translation>Icon files (*.ico)|*.ico</translation>
    </message>
    <message>
        <source>BMP位图文件(*.bmp)|*.bmp</source>
        <translation>Bitmap files (*.bmp)|*.bmp</translation>
    </message>
    <message>
        <source>请选择需打开的文件</source>
        <translation>Open File</translation>
    </message>
    <message>
        <source>可执行文件{*.exe}|*.exe|动态链接库{*.dll}|*.dll</source>
        <translation>Programs (*.exe)|*.exe|Libraries (*.dll)|*.dll</translation>
    </message>
    <message>
        <source>所有文件{*.*}|*</source>
        <translation>All files (*)|*</translation>
    </message>
    <message>
        <source>无法打开此文件。
%1</source>
        <translation>This file cannot be opened.
%1</translation>
    </message>
    <message>
        <source>此文件不是可执行文件、动态链接库或图标文件。
%1: %2</source>
        <translation>This file is not a program, a library or an icon file.
%1: %2</translation>
    </message>
    <message>
        <source>%1 个文件未能保存(共 %2 个)。
保存路径: %3
原因: %4</source>
        <translation>Files not saved: %1 of %2.
Folder: %3
Reason: %4</translation>
    </message>
    <message>
        <source>图标提取[转换]进程指示</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>选择提取[转换]文件路径</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>图标[位图]文件保存路径</source>
        <translation>Save to</translation>
    </message>
    <message>
        <source>图标预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>图标数目</source>
        <translation>Icons</translation>
    </message>
    <message>
        <source>提取图标(&amp;T)</source>
        <translation>&amp;Extract Icons</translation>
    </message>
    <message>
        <source>提取指定文件(&amp;T)</source>
        <translation>Extract from &amp;File...</translation>
    </message>
    <message>
        <source>搜索整个目录(&amp;S)</source>
        <translation>Extract from F&amp;older...</translation>
    </message>
    <message>
        <source>退 出(&amp;Exit)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>转换位图(&amp;Z)</source>
        <translation>&amp;Convert to Bitmap</translation>
    </message>
    <message>
        <source>转换指定文件(&amp;Z)</source>
        <translation>Convert &amp;File...</translation>
    </message>
    <message>
        <source>转换整个目录(&amp;M)</source>
        <translation>Convert F&amp;older...</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>如何使用(&amp;H)</source>
        <translation>&amp;How to Use</translation>
    </message>
    <message>
        <source>反馈改进意见(&amp;F)</source>
        <translation>Send &amp;Feedback...</translation>
    </message>
    <message>
        <source>访问Quorrel软件站(&amp;V)</source>
        <translation>&amp;Visit the Quorrel Website</translation>
    </message>
    <message>
        <source>English(&amp;L)</source>
        <translation>中文(&amp;L)</translation>
    </message>
    <message>
        <source>退出(&amp;E)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>显示主窗口(&amp;G)</source>
        <translation>&amp;Show Window</translation>
    </message>
    <message>
        <source>最小化显示(&amp;H)</source>
        <translation>&amp;Hide to Tray</translation>
    </message>
    <message>
        <source>访问Quorrel站(&amp;V)</source>
        <translation>&amp;Visit the Quorrel Website</translation>
    </message>
    <message>
        <source>退出(&amp;Exit)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>提取指定.exe/.dll文件中图标</source>
        <translation>Extract the icons of an .exe or .dll file</translation>
    </message>
    <message>
        <source>提取整个目录中所有.exe/.dll文件中图标</source>
        <translation>Extract the icons of every .exe and .dll file in a folder</translation>
    </message>
    <message>
        <source>将指定.ico图标文件转换为.bmp位图</source>
        <translation>Convert an .ico file to a .bmp bitmap</translation>
    </message>
    <message>
        <source>将整个目录中所有.ico图标文件转换为.bmp位图</source>
        <translation>Convert every .ico file in a folder to a .bmp bitmap</translation>
    </message>
    <message>
        <source>如何使用Brisvane </source>
        <translation>How to use Brisvane</translation>
    </message>
    <message>
        <source>退出Brisvane </source>
        <translation>Exit Brisvane</translation>
    </message>
    <message>
        <source>Quorrel软件荣誉出品</source>
        <translation>By Quorrel Software</translation>
    </message>
</context>
<context>
    <name>brisvane::platform::QtMessageBoxes</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>(&amp;Y)是</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>(&amp;N)否</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
</context>
</TS>
