-- Demo rows of a company database: the branches and tenders the report functions read.
INSERT INTO SYSBranch ([CO], [Branch], [BRName]) VALUES (N'CRV', N'HQ', N'Head office');
INSERT INTO SYSBranch ([CO], [Branch], [BRName]) VALUES (N'CRV', N'BR1', N'Branch one');
INSERT INTO SYSTender ([CO], [TenderType], [TenderDesc]) VALUES (N'CRV', N'1', N'Cash');
INSERT INTO SYSTender ([CO], [TenderType], [TenderDesc]) VALUES (N'CRV', N'2', N'Card');
INSERT INTO SYSWH ([CO], [BRANCH], [WH], [WHNAME]) VALUES (N'CRV', N'HQ', N'01', N'Main warehouse');
