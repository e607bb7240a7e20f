program CallsInStatements;
{ Functions in the statements that compute: conditions of if, while and
  until; for bounds; case selectors; indices; write arguments between
  others; and and or that skip their right side. }
var
  a: array[1..10] of integer;
  i, calls: integer;

function Half(x: integer): integer;
begin
  calls := calls + 1;
  Half := x div 2;
end;

function Show(x: integer): integer;
begin
  write('[', x, ']');
  Show := x;
end;

function Positive(x: integer): boolean;
begin
  calls := calls + 1;
  Positive := x > 0;
end;

begin
  calls := 0;
  for i := 1 to 10 do
    a[i] := 11 - i;
  i := 40;
  while Half(i) > 2 do
    i := Half(i);
  writeln('i = ', i, ', calls = ', calls);
  repeat
    i := i - 1;
  until not Positive(i);
  writeln('i = ', i, ', calls = ', calls);
  for i := Half(4) to Half(12) do
    write(a[Half(i * 2)], ' ');
  writeln;
  case Half(7) of
    1, 2: writeln('small');
    3: writeln('three');
  else
    writeln('other');
  end;
  calls := 0;
  i := 0;
  if (i > 0) and Positive(a[i]) then
    writeln('no')
  else
    writeln('skipped, calls = ', calls);
  if (i = 0) or Positive(a[i]) then
    writeln('skipped again, calls = ', calls);
  if (i = 0) and Positive(5) then
    writeln('called, calls = ', calls);
  writeln('a', Show(1), 'b', Show(2) + Show(3), 'c');
  writeln(Show(4):3, Show(5):Show(2));
  a[Half(6)] := Show(70);
  writeln(' ', a[3]);
end.
